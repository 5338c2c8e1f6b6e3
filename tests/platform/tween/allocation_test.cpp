/*
 * Replaces the global operator new and delete of the whole program with malloc and free versions
 * that count, then runs endless tweens and sequences for 120 frames and expects the count to stay
 * put. Starting them may allocate; playing and looping may not.
 */
#include <gtest/gtest.h>

#include "platform/tween/tween_manager.hpp"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// Counts every allocation in this test program, so a test can check a stretch of code makes none.
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be mistaken here for running out of memory.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace platform;

namespace {

TEST(TweenAllocation, SteadyFramesAllocateNothing) {
    TweenManager manager;
    std::vector<Vec3> positions(200);
    std::vector<float> alphas(200);
    int calls = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        Vec3* p = &positions[i];
        manager.to([p] { return *p; }, [p](Vec3 v) { *p = v; }, Vec3{1, 2, 3}, 0.5f)
            .loops(-1, LoopType::Yoyo)
            .onUpdate([&calls] { ++calls; });
        float* a = &alphas[i];
        manager.sequence()
            .append(manager.to([a] { return *a; }, [a](float v) { *a = v; }, 1, 0.25f))
            .appendCallback([&calls] { ++calls; })
            .loops(-1, LoopType::Incremental);
    }
    manager.update(1.0f / 60); // start everything; the manager drops the tweens its sequences took over

    const long before = allocations.load();
    // Two seconds of play: the 0.5 s tweens turn round and the 0.25 s sequences loop several
    // times, so loop ends are measured too.
    for (int frame = 0; frame < 120; ++frame) manager.update(1.0f / 60);
    EXPECT_EQ(allocations.load(), before);
    // 200 yoyo tweens plus 200 sequences.
    EXPECT_EQ(manager.activeCount(), 400u);
    EXPECT_GT(calls, 0);
}

} // namespace

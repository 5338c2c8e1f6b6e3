// Cost of one frame of 1,000 active Vec3 tweens.
#include "platform/tween/tween_manager.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void advanceThousandVec3Tweens(benchmark::State& state) {
    constexpr int kCount = 1000;
    platform::TweenManager manager;
    std::vector<platform::Vec3> positions(kCount);
    for (int i = 0; i < kCount; ++i) {
        platform::Vec3* p = &positions[static_cast<std::size_t>(i)];
        // Endless yoyo loops keep every tween active however long the benchmark runs.
        manager.to([p] { return *p; }, [p](platform::Vec3 v) { *p = v; }, platform::Vec3{1.0f * i, 2, 3}, 1.5f)
            .loops(-1, platform::LoopType::Yoyo);
    }
    manager.update(1.0f / 60); // start them all: reads start values outside the measured frames
    for (auto _ : state) {
        manager.update(1.0f / 60);
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    state.counters["active"] = static_cast<double>(manager.activeCount());
}

} // namespace

BENCHMARK(advanceThousandVec3Tweens)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

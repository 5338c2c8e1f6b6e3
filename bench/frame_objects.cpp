// Cost of one frame of the loop with 10,000 objects that each carry a component doing a little work.
#include <benchmark/benchmark.h>

#include "platform/app/application.hpp"
#include "platform/storage/memory_store.hpp"

namespace {

// Turns at 90 degrees per second, so a frame of 1/60 s adds 1.5 degrees and each object's
// transform is written every frame.
struct Spinner : platform::Component {
    float angle = 0;
    void onFrame() override {
        angle += 90.0f * object().world().clock().deltaTime();
        transform().setLocalEulerAngles({0, angle, 0});
    }
};

void frameWithObjects(benchmark::State& state) {
    platform::AppOptions options;
    options.headless = true;
    // A path not expected to exist, so the result does not depend on assets installed on the
    // machine.
    options.assetRoots = {"/nonexistent"};
    platform::Application app(options, std::make_unique<platform::MemoryStore>());
    auto& root = app.world().createObject("root");
    for (int i = 0; i < state.range(0); ++i) app.world().createObject("o", &root).addComponent<Spinner>();
    // One frame outside the timed loop keeps first-frame work out of the figure.
    app.frame(1.0f / 60.0f);
    for (auto _ : state) app.frame(1.0f / 60.0f);
    state.counters["objects"] = static_cast<double>(state.range(0));
}

} // namespace

BENCHMARK(frameWithObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

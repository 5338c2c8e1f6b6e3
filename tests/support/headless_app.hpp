// The whole engine, headless, on a temporary asset folder with an in-memory store and a scripted host, for tests.
#pragma once

#include <memory>

#include "platform/app/engine_assembly.hpp"
#include "platform/host/scripted_host.hpp"
#include "platform/storage/memory_store.hpp"
#include "support/temp_dir.hpp"

namespace testing_support {

struct HeadlessApp {
    TempDir assets;
    std::unique_ptr<platform::Application> app;

    // `scene` is the JSON of "Scenes/Test"; the app is assembled as the program assembles it (with `parts`; a scripted
    // host and a store in memory unless they give others) and started on it.
    explicit HeadlessApp(const std::string& scene = R"({"name": "Test", "children": []})",
                         platform::EngineParts parts = {}) {
        assets.write("Scenes/Test.json", scene);
        platform::AppOptions options;
        options.headless = true;
        options.seed = 1;
        options.scene = "Test";
        options.assetRoots = {assets.path()};
        if (!parts.store) parts.store = std::make_unique<platform::MemoryStore>();
        if (!parts.host) parts.host = std::make_unique<platform::ScriptedHost>();
        app = platform::assembleApplication(options, std::move(parts));
        started = app->start();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame(app->options().frameTime);
    }
    bool started = false;
};

} // namespace testing_support

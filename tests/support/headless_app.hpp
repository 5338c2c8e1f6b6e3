// A headless application on a temporary asset folder with an in-memory store, for tests.
#pragma once

#include <memory>

#include "platform/app/application.hpp"
#include "platform/storage/memory_store.hpp"
#include "support/temp_dir.hpp"

namespace testing_support {

struct HeadlessApp {
    TempDir assets;
    std::unique_ptr<platform::Application> app;

    // `scene` is the JSON of "Scenes/Test"; the app is started on it.
    explicit HeadlessApp(const std::string& scene = R"({"name": "Test", "children": []})") {
        assets.write("Scenes/Test.json", scene);
        platform::AppOptions options;
        options.headless = true;
        options.seed = 1;
        options.scene = "Test";
        options.assetRoots = {assets.path()};
        app = std::make_unique<platform::Application>(options, std::make_unique<platform::MemoryStore>());
        started = app->start();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame(app->options().frameTime);
    }
    bool started = false;
};

} // namespace testing_support

// A world bound to the SDK with a store in memory and a host bridge (a scripted host, or none), for the services'
// tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/log.hpp"
#include "platform/host/host_bridge.hpp"
#include "platform/host/scripted_host.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/memory_store.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace services_test {

inline constexpr const char* kReceiver = "androidReceiverObj";

// One run of the program: its world, store and host bridge.
struct Rig {
    explicit Rig(platform::MemoryStore& store) { world.setService<platform::KeyValueStore>(&store); }
    ~Rig() { world.clearAll(); }
    // Before the world, so that the SDK's statics are reset after its objects are gone.
    pomeru::SdkBinding sdk{world};
    platform::World world;
    platform::HostBridge bridge{world};
};

class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() { platform::log::clearRecent(); }

    // A new run on the same store (the next start of the program); the host goes with the old one.
    void restart() {
        host_ = nullptr;
        rig_.reset();
        rig_ = std::make_unique<Rig>(store_);
    }

    // A scripted host the test programs; without one the bridge has no host ("not on Android").
    platform::ScriptedHost& withHost() {
        auto host = std::make_unique<platform::ScriptedHost>();
        host_ = host.get();
        rig_->bridge.setHost(std::move(host));
        return *host_;
    }

    platform::World& world() { return rig_->world; }

    void frame(float dt = 1.0f / 60.0f) {
        platform::World& w = rig_->world;
        w.clock().advance(dt);
        w.runStarts();
        rig_->bridge.onInput(dt);
        w.runFrameHooks();
        w.runLateFrameHooks();
        w.processDestroys();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    static bool logged(std::string_view part) {
        auto lines = platform::log::recent(256);
        return std::any_of(lines.begin(), lines.end(),
                           [&](const platform::log::Line& l) { return l.text.find(part) != std::string::npos; });
    }

    platform::MemoryStore store_;
    std::unique_ptr<Rig> rig_ = std::make_unique<Rig>(store_);
    platform::ScriptedHost* host_ = nullptr;
};

} // namespace services_test

#pragma once
// A hand-driven world with a host bridge and receivers that note what reaches them, for the host tests.

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/host/host_bridge.hpp"
#include "platform/scene/world.hpp"

namespace host_test {

struct Received {
    std::string text;
    std::int64_t frame;
    std::thread::id thread;
};

class Inbox : public platform::Component, public platform::HostMessageReceiver {
public:
    static constexpr std::string_view kTypeName = "Inbox";
    void ReceiverResult(const std::string& message) override {
        received.push_back({message, world().clock().frameCount(), std::this_thread::get_id()});
        if (message == "throw") throw std::runtime_error("receiver broke");
    }
    std::vector<Received> received;
};

inline bool logged(platform::log::Level level, std::string_view part) {
    auto lines = platform::log::recent(64);
    return std::any_of(lines.begin(), lines.end(), [&](const platform::log::Line& l) {
        return l.level == level && l.text.find(part) != std::string::npos;
    });
}

struct HostWorld {
    platform::World world;
    platform::HostBridge bridge;

    explicit HostWorld(std::unique_ptr<platform::NativeHost> host) : bridge(world, std::move(host)) {
        platform::log::clearRecent();
    }

    Inbox& receiverObject(const std::string& name = platform::kDefaultReceiverObjectName) {
        return world.createObject(name).addComponent<Inbox>();
    }
    // One frame in the order of the frame loop, as far as the host is concerned.
    void frame(float unscaledDelta = 1.0f / 60) {
        world.clock().advance(unscaledDelta);
        world.runStarts();
        bridge.onInput(unscaledDelta);
        world.runFrameHooks();
        world.runLateFrameHooks();
        world.processDestroys();
    }
    void frames(int count, float unscaledDelta = 1.0f / 60) {
        for (int i = 0; i < count; ++i) frame(unscaledDelta);
    }
};

} // namespace host_test

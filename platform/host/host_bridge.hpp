#pragma once
// Connects the native host to the world: ticks the host and delivers its texts to receivers on the frame thread.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/host_message.hpp"
#include "platform/host/native_host.hpp"
#include "platform/scene/driver_command.hpp"
#include "platform/scene/engine_system.hpp"
#include "platform/scene/world.hpp"

namespace platform {

class HostBridge final : public EngineSystem, public HostMessageSink {
public:
    // Without a host every call fails ("no host application").
    explicit HostBridge(World& world, std::unique_ptr<NativeHost> host = nullptr);
    ~HostBridge() override;
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    // The bridge of the world that components call the host through.
    static HostBridge* of(const World& world);

    NativeHost& host() { return *host_; }
    // Whether a host application is there (the desktop stand-in counts); without one every call fails.
    bool hasHost() const { return hasHost_; }
    // Replaces the host; texts already queued stay queued.
    void setHost(std::unique_ptr<NativeHost> host);

    // Queues a text for ReceiverResult on the named object; safe from any thread.
    void post(std::string objectName, std::string message) override;
    std::size_t pendingCount() const;

    int order() const override { return system_order::kHost; }
    const char* systemName() const override { return "HostBridge"; }
    // Ticks the host, then delivers what was queued before this point; texts queued during delivery wait a frame.
    void onInput(float unscaledDelta) override;
    // host calls | host send OBJECT TEXT | host video watch|close | host interstitial close
    void addDriverCommands(DriverCommands& commands) override;
    // Delivers the queued texts now (the second half of onInput).
    void deliverPending();

private:
    struct Message {
        std::string objectName;
        std::string text;
    };
    void deliver(const Message& message);

    World& world_;
    std::unique_ptr<NativeHost> host_;
    bool hasHost_ = false;
    mutable std::mutex mutex_;
    std::vector<Message> queue_;
};

} // namespace platform

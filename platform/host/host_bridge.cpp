/*
 * Carries texts from the native host to components in the world. Any thread may queue a text; once
 * per frame onInput() ticks the host and then hands the queued texts out in order. The mutex
 * guards only the queue, and host_ is never null after construction because an absent host takes
 * the place of a missing one.
 */
#include "platform/host/host_bridge.hpp"

#include <exception>
#include <map>

#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"
#include "platform/host/host_text.hpp"
#include "platform/scene/scene_object.hpp"

namespace platform {
namespace {

// Stands in when no host application is there (a build without one): every call fails.
class AbsentHost final : public NativeHost {
public:
    HostCallResult call(std::string_view method, std::vector<HostValue>, HostKind) override {
        return {false, {}, fmt::format("no host application to call '{}' on", method)};
    }
};

} // namespace

// The host is set before the service is registered, so whoever finds the bridge through of() also
// finds a host.
HostBridge::HostBridge(World& world, std::unique_ptr<NativeHost> host) : world_(world) {
    setHost(std::move(host));
    world_.setService<HostBridge>(this);
}

HostBridge::~HostBridge() {
    world_.clearService<HostBridge>(this);
    host_->connect(nullptr);
}

HostBridge* HostBridge::of(const World& world) {
    return world.service<HostBridge>();
}

void HostBridge::setHost(std::unique_ptr<NativeHost> host) {
    if (host_) host_->connect(nullptr);
    // Read before the move below, which leaves the pointer null.
    hasHost_ = host != nullptr;
    host_ = host ? std::move(host) : std::make_unique<AbsentHost>();
    host_->connect(this);
}

void HostBridge::post(std::string objectName, std::string message) {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(objectName), std::move(message)});
}

std::size_t HostBridge::pendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void HostBridge::onInput(float unscaledDelta) {
    try {
        // A throwing host is only logged, so texts already queued still go out this frame.
        host_->update(world_.clock().frameCount(), unscaledDelta);
    } catch (const std::exception& e) {
        log::error("host update failed: {}", e.what());
    } catch (...) {
        log::error("host update failed");
    }
    deliverPending();
}

void HostBridge::deliverPending() {
    std::vector<Message> batch;
    {
        // The lock ends before delivery: a receiver may post() again without deadlock, and its
        // text lands in the emptied queue instead of the batch being walked.
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    for (const auto& message : batch) deliver(message);
}

void HostBridge::deliver(const Message& message) {
    SceneObject* object = world_.findByName(message.objectName);
    if (!object || object->isDestroying()) {
        log::warn("host text for '{}' dropped: no such object ({})", clipText(message.objectName),
                  describeHostText(message.text));
        return;
    }
    for (const auto& component : object->components()) {
        if (component->isDestroying()) continue;
        auto* receiver = dynamic_cast<HostMessageReceiver*>(component.get());
        if (!receiver) continue;
        World::guarded(*component, "ReceiverResult", [&] { receiver->ReceiverResult(message.text); });
        // Only the first live receiver gets the text. Stopping here also avoids walking on through
        // a component list the receiver may have changed.
        return;
    }
    log::warn("host text for '{}' dropped: it has no host message receiver ({})", clipText(message.objectName),
              describeHostText(message.text));
}

} // namespace platform

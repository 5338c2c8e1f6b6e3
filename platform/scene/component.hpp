// Base of all behaviour attached to scene objects, with the lifecycle hooks the frame loop calls.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scene/ref.hpp"
#include "platform/scene/settings.hpp"

namespace platform {

class SceneObject;
class Transform;
class World;
struct Contact;
struct TriggerContact;
class TweenManager;
class KeyValueStore;
class Resources;
class Templates;
class Device;
class HttpClient;
class Random;

class Component : public Tracked {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;

    // The world's facilities (see World::require: a world without one throws MissingService, which the hook that
    // asked logs). Others: `world().service<T>()`.
    TweenManager& tweens() const;
    KeyValueStore& store() const;
    Resources& resources() const;
    Templates& templates() const;
    Device& device() const;
    HttpClient& http() const;
    Random& random() const;

    // The name used by scene files and the registry.
    std::string_view typeName() const { return typeName_; }
    // Lower runs earlier in each frame; ties go by order of start.
    int executionOrder() const { return executionOrder_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Removes this component at the end of the frame.
    void destroy();
    bool isDestroying() const { return destroying_; }

    // A small number standing for this component's dynamic type, the same for every component of that type in the
    // process (given out on first asking). Lets casts keep their answers in a plain array.
    std::uint32_t dynamicTypeIndex() const {
        if (dynamicTypeIndex_ == 0) dynamicTypeIndex_ = indexOfDynamicType(*this);
        return dynamicTypeIndex_;
    }

    // Scene settings, declared once: `s("speed", speed);`.
    virtual void settings(SettingsVisitor&) {}
    // Adds the run-time state the driver's `tree` shows beside the settings (e.g. "velocity"); a key given here
    // wins over a setting of the same name.
    virtual void describe(nlohmann::json&) const {}

    // Lifecycle hooks (see the frame loop).
    virtual void onCreate() {}
    virtual void onStart() {}
    virtual void onShow() {}
    virtual void onHide() {}
    virtual void onFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onLateFrame() {}
    virtual void onDestroy() {}
    virtual void onContactBegin(const Contact&) {}
    virtual void onContactStay(const Contact&) {}
    virtual void onTriggerEnter(const TriggerContact&) {}
    virtual void onTriggerStay(const TriggerContact&) {}
    virtual void onTriggerLeave(const TriggerContact&) {}

private:
    friend class SceneObject;
    friend class World;

    static std::uint32_t indexOfDynamicType(const Component& component);

    SceneObject* object_ = nullptr;
    std::string typeName_;
    int executionOrder_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool shown_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;
    long long startSequence_ = 0;
    std::size_t frameSlot_ = static_cast<std::size_t>(-1);
    mutable std::uint32_t dynamicTypeIndex_ = 0; // 0: not asked yet
};

// Components may declare `static constexpr std::string_view kTypeName` and `static constexpr int kExecutionOrder`.
template <typename T> constexpr std::string_view componentTypeName() {
    if constexpr (requires { T::kTypeName; }) {
        return T::kTypeName;
    } else {
        return "Component";
    }
}
template <typename T> constexpr int componentExecutionOrder() {
    if constexpr (requires { T::kExecutionOrder; }) {
        return T::kExecutionOrder;
    } else {
        return 0;
    }
}

} // namespace platform

// Singleton bases of the SDK: a plain object made on first use, a component on a persistent object of its own, and a
// component placed in a scene.
#pragma once

#include <memory>
#include <string>

#include "platform/core/log.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace pomeru {

// The one T of the run, made with its parameterless constructor on the first GetInstance and never released (until
// the SDK's statics are reset with their world).
template <typename T> class PomeruSDK_BaseManager {
public:
    static T& GetInstance() {
        if (!instance) {
            instance = std::make_unique<T>();
            registerStaticReset(&ResetInstance);
        }
        return *instance;
    }

protected:
    PomeruSDK_BaseManager() = default;
    ~PomeruSDK_BaseManager() = default;

private:
    static void ResetInstance() { instance.reset(); }
    static inline std::unique_ptr<T> instance;
};

// The component's live instance, if any: an instance whose object is destroyed (or is being destroyed) is none.
template <typename T> T* liveComponent(const platform::Ref<T>& ref) {
    T* t = ref.get();
    return t && !t->isDestroying() && !t->object().isDestroying() ? t : nullptr;
}

// A component T on a persistent scene object of its own, named like T: made on the first GetInstance, and made again
// when its object has gone. nullptr (after an error line) only while the SDK is bound to no world.
template <typename T> class PomeruSDK_SingletonAutoMono : public platform::Component {
public:
    static T* GetInstance() {
        if (T* live = liveComponent(instance)) return live;
        platform::World* world = sdkWorld();
        if (!world) {
            platform::log::error("SDK: {} asked for before the SDK is bound to a world", T::kTypeName);
            return nullptr;
        }
        platform::SceneObject& carrier = world->createObject(std::string(T::kTypeName));
        carrier.markPersistent();
        registerStaticReset(&ResetInstance);
        instance = &carrier.addComponent<T>();
        return instance.get();
    }

private:
    static void ResetInstance() { instance.reset(); }
    static inline platform::Ref<T> instance;
};

// A component T that a scene places: it records itself when its object is created (a subclass that overrides onCreate
// calls this one first). GetInstance never makes one and may answer nullptr.
template <typename T> class PomeruSDK_SingletonMono : public platform::Component {
public:
    static T* GetInstance() { return liveComponent(instance); }

    void onCreate() override {
        registerStaticReset(&ResetInstance);
        instance = static_cast<T*>(this);
    }

private:
    static void ResetInstance() { instance.reset(); }
    static inline platform::Ref<T> instance;
};

} // namespace pomeru

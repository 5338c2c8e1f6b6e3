// The singleton base of SDK components that live on the persistent SDK canvas object.
#pragma once

#include "sdk/framework/PomeruSDK_CanvasDontDestory.hpp"
#include "sdk/framework/PomeruSDK_Singletons.hpp"

namespace pomeru {

// The T component of the persistent SDK canvas object, added there when missing (toasts, the loading overlay, the
// coin animation); made again when it has gone. nullptr (after an error line) only while the SDK is bound to no world.
template <typename T> class PomeruSDK_SingletonMonoAddToDontCanvas : public platform::Component {
public:
    static T* GetInstance() {
        if (T* live = liveComponent(instance)) return live;
        PomeruSDK_CanvasDontDestory* canvas = PomeruSDK_CanvasDontDestory::GetInstance();
        if (!canvas) return nullptr;
        registerStaticReset(&ResetInstance);
        instance = canvas->GetOtherInstance<T>();
        return instance.get();
    }

    // The live instance, never made here (for parts that must not bring the canvas object up, such as a leaving one).
    static T* ExistingInstance() { return liveComponent(instance); }

private:
    static void ResetInstance() { instance.reset(); }
    static inline platform::Ref<T> instance;
};

} // namespace pomeru

// The SDK's process-wide state: the world its statics act in, and their reset when that world goes.
#pragma once

#include <string_view>

#include "platform/scene/engine_system.hpp"

namespace platform {
class World;
}

namespace pomeru {

// The world the SDK's static entry points (GetInstance, PomeruSDKTimer::Once, ...) create their objects in and read
// their facilities from; nullptr before a binding.
platform::World* sdkWorld();

// Called by whatever owns SDK static state when that state is first made: resetSdkStatics() calls it again. A
// function registered twice runs once.
void registerStaticReset(void (*reset)());
// Forgets every singleton, listener and timer, and the world binding: what a fresh run of the program starts with.
void resetSdkStatics();

// Binds the SDK's statics to a world for as long as it lives: the program adds one to its application at start-up
// (before the first scene), a test fixture keeps one beside its world. Going, it resets the SDK's statics.
class SdkBinding final : public platform::EngineSystem {
public:
    explicit SdkBinding(platform::World& world);
    ~SdkBinding() override;
    SdkBinding(const SdkBinding&) = delete;
    SdkBinding& operator=(const SdkBinding&) = delete;

    int order() const override { return platform::system_order::kExtra; }
    const char* systemName() const override { return "SdkBinding"; }

private:
    platform::World& world_;
};

} // namespace pomeru

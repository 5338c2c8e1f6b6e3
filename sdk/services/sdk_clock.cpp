/*
 * Looks up the world and its device anew on each call, falling back to the system clock when
 * either is missing.
 */
#include "sdk/services/sdk_clock.hpp"

#include "platform/core/clock.hpp"
#include "platform/device/device.hpp"
#include "platform/scene/world.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace pomeru {

std::int64_t sdkNowMilliseconds() {
    if (const platform::World* world = sdkWorld())
        if (const platform::Device* device = world->service<platform::Device>()) return device->wallClockMilliseconds();
    return platform::WallClock::nowMilliseconds();
}

} // namespace pomeru

/*
 * Adds two systems to the application and then the timer, in that order, because building the
 * binding resets the SDK's statics and sets their world.
 */
#include "sdk/framework/sdk_startup.hpp"

#include <memory>

#include "platform/app/application.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"
#include "sdk/framework/PomeruSDK_CanvasDontDestory.hpp"
#include "sdk/framework/sdk_commands.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace pomeru {

void sdkStartupHook(platform::Application& app) {
    app.addSystem(std::make_unique<SdkBinding>(app.world()));
    app.addSystem(std::make_unique<SdkCommands>());
    // Needs the world bound above; without a canvas no timer is placed.
    if (PomeruSDK_CanvasDontDestory* canvas = PomeruSDK_CanvasDontDestory::GetInstance())
        canvas->GetOtherInstance<PomeruSDKTimer>();
}

} // namespace pomeru

#include "sdk/framework/sdk_framework_components.hpp"

#include "platform/scene/component_registry.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"
#include "sdk/framework/PomeruSDK_CanvasDontDestory.hpp"
#include "sdk/framework/PomeruSDK_MonoMgr.hpp"

namespace pomeru {

void registerSdkFrameworkComponents(platform::ComponentRegistry& registry) {
    registry.add<PomeruSDK_CanvasDontDestory>();
    registry.add<PomeruSDKTimer>();
    registry.add<PomeruSDK_MonoController>();
}

} // namespace pomeru

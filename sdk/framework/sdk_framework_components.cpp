/*
 * Adds the framework's component classes to the registry it is given, one add per class, and keeps
 * no state of its own. Each add instantiates a template on its class, so the class's header has to
 * be included above. A component class that scenes should find through this function needs its own
 * line in the list.
 */
#include "sdk/framework/sdk_framework_components.hpp"

#include "platform/scene/component_registry.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"
#include "sdk/framework/PomeruSDK_AudioMgr.hpp"
#include "sdk/framework/PomeruSDK_BasePanel.hpp"
#include "sdk/framework/PomeruSDK_CanvasDontDestory.hpp"
#include "sdk/framework/PomeruSDK_CoinAni.hpp"
#include "sdk/framework/PomeruSDK_CoinData.hpp"
#include "sdk/framework/PomeruSDK_DemoPanelButton.hpp"
#include "sdk/framework/PomeruSDK_Loading.hpp"
#include "sdk/framework/PomeruSDK_MonoMgr.hpp"
#include "sdk/framework/PomeruSDK_ScreenLayer.hpp"
#include "sdk/framework/PomeruSDK_ShowToast.hpp"

namespace pomeru {

// No name is passed along with a class, so the registry's add has to work out the type name from
// the class itself.
void registerSdkFrameworkComponents(platform::ComponentRegistry& registry) {
    registry.add<PomeruSDK_CanvasDontDestory>();
    registry.add<PomeruSDKTimer>();
    registry.add<PomeruSDK_MonoController>();
    registry.add<PomeruSDK_AudioMgr>();
    registry.add<PomeruSDK_ShowToastBase>();
    registry.add<PomeruSDK_ShowToastMgr>();
    registry.add<PomeruSDK_CoinAniNode>();
    registry.add<PomeruSDK_CoinLable>();
    registry.add<PomeruSDK_LoadingPanel>();
    registry.add<PomeruSDK_Loading>();
    registry.add<PomeruSDK_BasePanel>();
    registry.add<PomeruSDK_UIClickPermeate>();
    registry.add<PomeruSDK_ScalerInit>();
    registry.add<PomeruSDK_BgFitScale>();
    registry.add<PomeruSDK_DemoPanelButton>();
}

} // namespace pomeru

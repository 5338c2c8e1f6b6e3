#include "sdk/services/sdk_services_startup.hpp"

#include <nlohmann/json.hpp>

#include "platform/app/application.hpp"
#include "platform/scene/component_registry.hpp"
#include "platform/scene/driver_command.hpp"
#include "sdk/framework/sdk_commands.hpp"
#include "sdk/services/PomeruSDKManager.hpp"
#include "sdk/services/PomeruSDK_AndroidUtil.hpp"
#include "sdk/services/PomeruSDK_Deployment.hpp"

namespace pomeru {
namespace {

// sdk video: asks the facade for a rewarded video; answers whether a request is pending afterwards.
// sdk video: takes no words of its own.
nlohmann::json videoCommand(platform::DriverCall& call) {
    if (call.wordCount() > 2)
        throw platform::DriverError("extra words after sdk video: '" + call.restFrom(2, "words") + "'");
    PomeruSDKManager* facade = PomeruSDKManager::Instance();
    if (!facade) throw platform::DriverError("the SDK is not started");
    facade->showRewardVideo([] {}, [] {});
    return {{"pending", PomeruSDK_AndroidUtil::pendingVideo() != nullptr}};
}

} // namespace

void registerSdkServicesComponents(platform::ComponentRegistry& registry) {
    registry.add<PomeruSDKManager>();
    registry.add<PomeruSDK_AndroidUtil>();
}

std::function<void(platform::Application&)>
sdkServicesStartupHook(std::optional<std::filesystem::path> deploymentFile) {
    return [deploymentFile = std::move(deploymentFile)](platform::Application& app) {
        loadDeployment(app.resources(), deploymentFile);
        addSdkCommandPart("video", videoCommand);
    };
}

} // namespace pomeru

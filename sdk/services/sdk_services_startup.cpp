#include "sdk/services/sdk_services_startup.hpp"

#include <nlohmann/json.hpp>

#include <memory>

#include "platform/app/application.hpp"
#include "platform/scene/component_registry.hpp"
#include "platform/scene/driver_command.hpp"
#include "platform/scene/engine_system.hpp"
#include "sdk/services/PomeruSDKManager.hpp"
#include "sdk/services/PomeruSDK_AndroidUtil.hpp"
#include "sdk/services/PomeruSDK_Deployment.hpp"

namespace pomeru {
namespace {

// sdk video: asks the facade for a rewarded video; answers whether a request is pending afterwards.
class SdkDriverCommands final : public platform::EngineSystem {
public:
    int order() const override { return platform::system_order::kExtra; }
    const char* systemName() const override { return "SdkDriverCommands"; }
    void addDriverCommands(platform::DriverCommands& commands) override {
        commands.add("sdk", [](platform::DriverCall& call) -> nlohmann::json {
            const std::string& action = call.word(1, "sdk action (video)");
            if (action != "video") throw platform::DriverError("sdk action must be video, not '" + action + "'");
            PomeruSDKManager* facade = PomeruSDKManager::Instance();
            if (!facade) throw platform::DriverError("the SDK is not started");
            facade->showRewardVideo([] {}, [] {});
            return {{"pending", PomeruSDK_AndroidUtil::pendingVideo() != nullptr}};
        });
    }
};

} // namespace

void registerSdkServicesComponents(platform::ComponentRegistry& registry) {
    registry.add<PomeruSDKManager>();
    registry.add<PomeruSDK_AndroidUtil>();
}

std::function<void(platform::Application&)>
sdkServicesStartupHook(std::optional<std::filesystem::path> deploymentFile) {
    return [deploymentFile = std::move(deploymentFile)](platform::Application& app) {
        loadDeployment(app.resources(), deploymentFile);
        app.addSystem(std::make_unique<SdkDriverCommands>());
    };
}

} // namespace pomeru

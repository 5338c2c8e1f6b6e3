#include "sdk/services/sdk_services_startup.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <system_error>
#include <vector>

#include "platform/app/application.hpp"
#include "platform/scene/component_registry.hpp"
#include "platform/scene/driver_command.hpp"
#include "platform/scene/world.hpp"
#include "sdk/framework/sdk_commands.hpp"
#include "sdk/services/PomeruSDKManager.hpp"
#include "sdk/services/PomeruSDK_AndroidUtil.hpp"
#include "sdk/services/PomeruSDK_Deployment.hpp"
#include "sdk/services/PomeruSDK_FitScreen.hpp"
#include "sdk/services/PomeruSDK_WXGameInputs.hpp"
#include "sdk/services/PomeruSDK_Yinsi.hpp"
#include "sdk/services/PomeruSDK_ageAppropriate.hpp"
#include "sdk/services/PomeruSDK_verified.hpp"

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

// sdk yinsi icon PATH: the privacy badge under the object; sdk yinsi confirm TYPE: the privacy dialog (1 the
// confirmation form, 2 the policy, 3 the agreement). Then one frame; answers the dialog's path (null when none).
nlohmann::json yinsiCommand(platform::DriverCall& call) {
    PomeruSDKManager* facade = PomeruSDKManager::Instance();
    if (!facade) throw platform::DriverError("the SDK is not started");
    // The words after "sdk yinsi" come as one rest of the line.
    const std::string rest = call.restFrom(2, "icon PATH or confirm TYPE");
    const std::size_t space = rest.find(' ');
    const std::string action = rest.substr(0, space);
    const std::string argument = space == std::string::npos ? std::string() : rest.substr(space + 1);
    nlohmann::json answer;
    if (action == "icon") {
        if (argument.empty()) throw platform::DriverError("sdk yinsi icon takes a PATH");
        const std::string& path = argument;
        platform::SceneObject* target = call.world().find(path);
        if (!target) throw platform::DriverError("no object at '" + path + "'");
        facade->showYinsiIcon(target);
        platform::SceneObject* badge = target->find("pomeru_yinsiIcon");
        answer["badge"] = badge ? nlohmann::json(badge->path()) : nlohmann::json(nullptr);
    } else if (action == "confirm") {
        std::int32_t type = 0;
        const char* end = argument.data() + argument.size();
        const auto parsed = std::from_chars(argument.data(), end, type);
        if (argument.empty() || parsed.ec != std::errc() || parsed.ptr != end)
            throw platform::DriverError("sdk yinsi confirm takes one whole number TYPE, not '" + argument + "'");
        facade->showYSConfirm(type, nullptr);
    } else {
        throw platform::DriverError("sdk yinsi takes icon PATH or confirm TYPE, not '" + action + "'");
    }
    call.runFrame();
    platform::SceneObject* dialog = nullptr;
    for (auto* root : call.world().roots()) {
        std::vector<PomeruSDK_Yinsi*> found;
        root->getComponentsInChildren(found, true);
        for (auto* yinsi : found)
            if (!yinsi->object().isDestroying()) dialog = &yinsi->object();
    }
    answer["dialog"] = dialog ? nlohmann::json(dialog->path()) : nlohmann::json(nullptr);
    answer.update(call.frameAnswer());
    return answer;
}

// sdk verified: the facade's verification query, then one frame (the answer comes later: `http settle`).
nlohmann::json verifiedCommand(platform::DriverCall& call) {
    if (call.wordCount() > 2)
        throw platform::DriverError("extra words after sdk verified: '" + call.restFrom(2, "words") + "'");
    PomeruSDKManager* facade = PomeruSDKManager::Instance();
    if (!facade) throw platform::DriverError("the SDK is not started");
    facade->showVerified();
    call.runFrame();
    nlohmann::json answer = call.frameAnswer();
    answer["wanted"] = facade->sdk->isVerified;
    platform::SceneObject* dialog = call.world().find("PomeruSDK_CanvasDontDestory/verifiedDia");
    answer["dialog"] = dialog ? nlohmann::json(dialog->path()) : nlohmann::json(nullptr);
    return answer;
}

} // namespace

void registerSdkServicesComponents(platform::ComponentRegistry& registry) {
    registry.add<PomeruSDKManager>();
    registry.add<PomeruSDK_AndroidUtil>();
    registry.add<PomeruSDK_Yinsi>();
    registry.add<PomeruSDK_ageAppropriate>();
    registry.add<PomeruSDK_verified>();
    registry.add<PomeruSDK_WXGameInputs>();
    registry.add<PomeruSDK_FitScreen>();
}

std::function<void(platform::Application&)>
sdkServicesStartupHook(std::optional<std::filesystem::path> deploymentFile) {
    return [deploymentFile = std::move(deploymentFile)](platform::Application& app) {
        loadDeployment(app.resources(), deploymentFile);
        addSdkCommandPart("video", videoCommand);
        addSdkCommandPart("yinsi", yinsiCommand);
        addSdkCommandPart("verified", verifiedCommand);
    };
}

} // namespace pomeru

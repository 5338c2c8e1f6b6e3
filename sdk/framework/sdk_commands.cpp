#include "sdk/framework/sdk_commands.hpp"

#include <map>

#include "sdk/framework/PomeruSDK_CommonSimpleTool.hpp"
#include "sdk/framework/PomeruSDK_ShowToast.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace pomeru {

using namespace platform;

namespace {

std::map<std::string, DriverCommand, std::less<>>& extraParts() {
    static std::map<std::string, DriverCommand, std::less<>> parts;
    return parts;
}

void forgetExtraParts() {
    extraParts().clear();
}

nlohmann::json toastCommand(DriverCall& call) {
    const std::string& action = call.word(2, "show or hide");
    nlohmann::json answer;
    if (action == "show") {
        const std::string text = call.restFrom(3, "text");
        PomeruSDK_ShowToastBase* toast = PomeruSDK_CommonSimpleTool::ShowToast(text);
        if (!toast) throw DriverError("the toast cannot be shown (see the log)");
        answer["toast"] = toast->object().path();
    } else if (action == "hide") {
        PomeruSDK_CommonSimpleTool::HideAllToast();
    } else {
        throw DriverError("sdk toast: '" + action + "' is not show or hide");
    }
    call.runFrame();
    answer.update(call.frameAnswer());
    return answer;
}

nlohmann::json sdkCommand(DriverCall& call) {
    const std::string& part = call.word(1, "sdk part");
    if (part == "toast") return toastCommand(call);
    auto it = extraParts().find(part);
    if (it == extraParts().end()) throw DriverError("sdk: unknown part '" + part + "'");
    return it->second(call);
}

} // namespace

void addSdkCommandPart(std::string part, DriverCommand command) {
    registerStaticReset(&forgetExtraParts);
    extraParts()[std::move(part)] = std::move(command);
}

void SdkCommands::addDriverCommands(DriverCommands& commands) {
    // Each part checks its own words past the second.
    commands.add("sdk", sdkCommand, {"sdk toast show TEXT...", "sdk toast hide", "sdk PART [WORDS...]"});
}

} // namespace pomeru

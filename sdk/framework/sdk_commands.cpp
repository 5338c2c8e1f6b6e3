#include "sdk/framework/sdk_commands.hpp"

#include "platform/scene/driver_command.hpp"
#include "sdk/framework/PomeruSDK_CommonSimpleTool.hpp"
#include "sdk/framework/PomeruSDK_ShowToast.hpp"

namespace pomeru {

using namespace platform;

namespace {

nlohmann::json toastCommand(DriverCall& call) {
    if (call.word(1, "toast") != "toast") throw DriverError("sdk: unknown part '" + call.word(1, "toast") + "'");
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

} // namespace

void SdkCommands::addDriverCommands(DriverCommands& commands) {
    commands.add("sdk", toastCommand, {"sdk toast show TEXT...", "sdk toast hide"});
}

} // namespace pomeru

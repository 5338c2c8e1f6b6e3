/*
 * Serves the "sdk" driver command, which triggers toasts, panels and the loading overlay and
 * reports what came of it as JSON. The second word picks a built-in part or one added at run time
 * to a shared table. Each built-in part checks its words, acts, runs one frame and then merges the
 * frame's answer into its own. Wrong words raise a DriverError before anything is changed or a
 * frame is run.
 */
#include "sdk/framework/sdk_commands.hpp"

#include <map>

#include "sdk/framework/PomeruSDK_CommonSimpleTool.hpp"
#include "sdk/framework/PomeruSDK_Loading.hpp"
#include "sdk/framework/PomeruSDK_ShowToast.hpp"
#include "sdk/framework/PomeruSDK_UIManager.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace pomeru {

using namespace platform;

namespace {

// Built on first use, so parts may be added from static initialisers in other source files,
// whatever order those run in.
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
        // The path is taken before the frame runs, since the toast need not outlive it.
        answer["toast"] = toast->object().path();
    } else if (action == "hide") {
        PomeruSDK_CommonSimpleTool::HideAllToast();
    } else {
        throw DriverError("sdk toast: '" + action + "' is not show or hide");
    }
    call.runFrame();
    // After "hide" the answer is still null here; update turns it into an object first. Keys that
    // both sides hold take the frame's value.
    answer.update(call.frameAnswer());
    return answer;
}

// `sdk panel show NAME [async]`, `sdk panel hide NAME`: the panel framework's ShowPanel and HidePanel, then one frame.
nlohmann::json panelCommand(DriverCall& call) {
    const std::string& action = call.word(2, "show or hide");
    if (action != "show" && action != "hide")
        throw DriverError("sdk panel takes show NAME [async] or hide NAME, not '" + action + "'");
    const std::string name = call.word(3, "panel name");
    PomeruSDK_UIManager& manager = PomeruSDK_UIManager::GetInstance();
    nlohmann::json answer;
    if (action == "show") {
        manager.ShowPanel<PomeruSDK_BasePanel>(name, {}, nullptr, call.has(4));
    } else {
        manager.HidePanel(name);
    }
    call.runFrame();
    // Looked up after the frame, so a load that finishes within it already counts. A null panel
    // with "loading" true is still on its way; null with false means that none is open, as after a
    // hide or a failed load.
    PomeruSDK_BasePanel* panel = manager.GetPanel(name);
    answer["panel"] = panel ? nlohmann::json(panel->object().path()) : nlohmann::json(nullptr);
    answer["loading"] = manager.Loading(name);
    answer.update(call.frameAnswer());
    return answer;
}

// `sdk loading show|hide`: the busy overlay, then one frame.
nlohmann::json loadingCommand(DriverCall& call) {
    const std::string& action = call.word(2, "show or hide");
    if (action == "show") {
        PomeruSDK_CommonSimpleTool::ShowLoading();
    } else if (action == "hide") {
        PomeruSDK_CommonSimpleTool::HideLoading();
    } else {
        throw DriverError("sdk loading: '" + action + "' is not show or hide");
    }
    call.runFrame();
    nlohmann::json answer;
    // Both the loading object and its panel may be missing; the answer is then "shown" false and
    // "overlay" null, not an error.
    PomeruSDK_Loading* loading = PomeruSDK_Loading::ExistingInstance();
    PomeruSDK_LoadingPanel* panel = loading ? loading->loadingPanel.get() : nullptr;
    answer["shown"] = panel && panel->isShow;
    answer["overlay"] = panel ? nlohmann::json(panel->object().path()) : nlohmann::json(nullptr);
    answer.update(call.frameAnswer());
    return answer;
}

nlohmann::json sdkCommand(DriverCall& call) {
    const std::string& part = call.word(1, "sdk part");
    // Built-in names are tested first, so an added part called "toast", "panel" or "loading" is
    // never reached.
    if (part == "toast") return toastCommand(call);
    if (part == "panel") return panelCommand(call);
    if (part == "loading") return loadingCommand(call);
    auto it = extraParts().find(part);
    if (it == extraParts().end()) throw DriverError("sdk: unknown part '" + part + "'");
    return it->second(call);
}

} // namespace

void addSdkCommandPart(std::string part, DriverCommand command) {
    // Registers the clearing of the table along with the part, so added parts last only until the
    // statics are reset and must be added again afterwards.
    registerStaticReset(&forgetExtraParts);
    // Adding a name a second time replaces its earlier command.
    extraParts()[std::move(part)] = std::move(command);
}

// Added parts need no entry of their own here: they are looked up at each call, so they work
// whether added before or after this registration.
void SdkCommands::addDriverCommands(DriverCommands& commands) {
    // Each part checks its own words past the second.
    commands.add("sdk", sdkCommand,
                 {"sdk toast show TEXT...", "sdk toast hide", "sdk panel show NAME [async]", "sdk panel hide NAME",
                  "sdk loading show|hide", "sdk PART [WORDS...]"});
}

} // namespace pomeru

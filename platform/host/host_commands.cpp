#include "platform/host/host_commands.hpp"

#include <nlohmann/json.hpp>

#include "platform/app/application.hpp"
#include "platform/app/driver/script_driver.hpp"
#include "platform/host/desktop_host.hpp"
#include "platform/host/desktop_host_overlay.hpp"
#include "platform/host/host_bridge.hpp"

namespace platform {
namespace {

using nlohmann::json;

json callsAnswer(HostBridge& bridge) {
    json calls = json::array();
    for (const auto& record : bridge.host().journal()) calls.push_back(toJson(record));
    return {{"calls", calls}};
}

json sendCommand(HostBridge& bridge, DriverCall& call) {
    const std::string& object = call.word(2, "object name");
    std::string text = call.restFrom(3, "text");
    bridge.post(object, text);
    return {{"object", object}, {"pending", bridge.pendingCount()}};
}

DesktopHost& desktopHost(HostBridge& bridge) {
    auto* desktop = dynamic_cast<DesktopHost*>(&bridge.host());
    if (!desktop) throw DriverError("this host has no stand-in adverts");
    return *desktop;
}

json videoCommand(HostBridge& bridge, DriverCall& call) {
    const std::string& how = call.word(2, "watch or close");
    if (how != "watch" && how != "close") throw DriverError("host video takes watch or close, not '" + how + "'");
    DesktopHost& desktop = desktopHost(bridge);
    bool watched = how == "watch";
    if (!(watched ? desktop.watchVideo() : desktop.closeVideo())) throw DriverError("no advert is playing");
    return {{"flag", watched ? 1 : 0}};
}

json interstitialCommand(HostBridge& bridge, DriverCall& call) {
    const std::string& how = call.word(2, "close");
    if (how != "close") throw DriverError("host interstitial takes close, not '" + how + "'");
    if (!desktopHost(bridge).closeInterstitial()) throw DriverError("no interstitial is showing");
    return json::object();
}

} // namespace

void addHostCommands(ScriptDriver& driver, HostBridge& bridge) {
    driver.add("host", [&bridge](DriverCall& call) -> json {
        const std::string& action = call.word(1, "host action (calls, send, video or interstitial)");
        if (action == "calls") return callsAnswer(bridge);
        if (action == "send") return sendCommand(bridge, call);
        if (action == "video") return videoCommand(bridge, call);
        if (action == "interstitial") return interstitialCommand(bridge, call);
        throw DriverError("host action must be calls, send, video or interstitial, not '" + action + "'");
    });
}

HostBridge& installHostBridge(Application& app) {
    if (auto* bridge = app.system<HostBridge>()) return *bridge;
    auto bridge = std::make_unique<HostBridge>(app.world(), makeDefaultHost(app.resources()));
    auto& added = static_cast<HostBridge&>(app.addSystem(std::move(bridge)));
    installDesktopHostOverlay(app.world());
    return added;
}

} // namespace platform

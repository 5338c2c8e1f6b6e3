/*
 * Answers the driver's "host" command by choosing a helper from word 1; further arguments start at
 * word 2. Listing calls and sending texts work with any host, while the advert actions need the
 * desktop host. Wrong words and actions with nothing to act on are reported by throwing
 * DriverError.
 */
#include "platform/host/host_bridge.hpp"

#include <nlohmann/json.hpp>

#include "platform/host/desktop_host.hpp"
#include "platform/host/desktop_host_overlay.hpp"
#include "platform/host/host_bridge.hpp"

namespace platform {
namespace {

using nlohmann::json;

// Gives {"calls": []} when nothing has been journalled.
json callsAnswer(HostBridge& bridge) {
    json calls = json::array();
    for (const auto& record : bridge.host().journal()) calls.push_back(toJson(record));
    return {{"calls", calls}};
}

// Only queues the text, which goes out at the bridge's next delivery. The object's name is not
// checked here: an unknown one is answered normally and leads to a warning when delivered. The
// pending count also covers other texts still waiting.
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

// The word is checked before the host, so a misspelt one is reported on any host. On success the
// flag repeats how the advert ended: "watch" gives 1, "close" gives 0.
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

void HostBridge::addDriverCommands(DriverCommands& commands) {
    commands.add("host",
                 [&bridge = *this](DriverCall& call) -> json {
                     const std::string& action = call.word(1, "host action (calls, send, video or interstitial)");
                     if (action == "calls") return callsAnswer(bridge);
                     if (action == "send") return sendCommand(bridge, call);
                     if (action == "video") return videoCommand(bridge, call);
                     if (action == "interstitial") return interstitialCommand(bridge, call);
                     throw DriverError("host action must be calls, send, video or interstitial, not '" + action + "'");
                 },
                 {"host calls", "host send OBJECT TEXT...", "host video watch|close", "host interstitial close"});
}

} // namespace platform

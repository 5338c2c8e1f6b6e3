#include "sdk/demo/PomeruSDK_DemoTracking.hpp"

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

#include "sdk/framework/PomeruSDK_TimeTool.hpp"
#include "sdk/services/PomeruSDKManager.hpp"

namespace pomeru {

using namespace platform;

namespace {
// The adapter the facade forwards to: its HTTP operations send the records (the facade's DotGame* calls go to the
// host instead).
PomeruSDKBase* adapter() {
    PomeruSDKManager* sdk = PomeruSDKManager::GetInstance();
    return sdk ? sdk->sdk.get() : nullptr;
}
} // namespace

void PomeruSDK_DemoTracking::settings(SettingsVisitor& s) {
    PomeruSDK_DemoSection::settings(s);
    s("level", level);
    s("mode", mode);
    s("eventName", eventName);
}

void PomeruSDK_DemoTracking::describe(nlohmann::json& out) const {
    PomeruSDK_DemoSection::describe(out);
    out["sent"] = sent_;
    if (const PomeruSDKBase* sdk = adapter()) {
        out["haveTrack"] = sdk->haveTrack;
        out["Leveltrack"] = sdk->Leveltrack;
    }
}

void PomeruSDK_DemoTracking::onCreate() {
    OnButton("Buttons/LevelStart", [this] { Level(0); });
    OnButton("Buttons/LevelFinish", [this] { Level(1); });
    OnButton("Buttons/LevelFail", [this] { Level(2); });
    OnButton("Buttons/CustomEvent", [this] { CustomEvent(); });
    OnButton("Buttons/AdRecord", [this] { AdRecord(); });
    Say("记录经适配器的 HTTP 操作发给服务", "Records go to the service through the adapter's HTTP operations");
}

void PomeruSDK_DemoTracking::Level(std::int32_t action) {
    PomeruSDKBase* sdk = adapter();
    if (!sdk) return;
    sdk->setLevelTrack(level, mode, action);
    constexpr std::string_view kActions[] = {"start", "finish", "fail"};
    Sent(fmt::format("setLevelTrack({}, \"{}\", {} {})", level, mode, action, kActions[action]));
}

void PomeruSDK_DemoTracking::CustomEvent() {
    PomeruSDKBase* sdk = adapter();
    if (!sdk) return;
    sdk->setGameEventTrack(eventName, -1, PomeruSDK_TimeTool::GetTimeStamp(true));
    Sent(fmt::format("setGameEventTrack(\"{}\")", eventName));
}

void PomeruSDK_DemoTracking::AdRecord() {
    PomeruSDKBase* sdk = adapter();
    if (!sdk) return;
    sdk->adTrackPust("show", "video", "demo_video");
    Sent("adTrackPust(\"show\", \"video\", \"demo_video\")");
}

void PomeruSDK_DemoTracking::Sent(std::string_view what) {
    ++sent_;
    Say(fmt::format("已发送 {}", what), fmt::format("Sent {}", what));
}

} // namespace pomeru

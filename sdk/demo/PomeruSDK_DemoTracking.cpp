/*
 * Sends level, custom and advert records through the SDK adapter and shows what became of each.
 * Track runs an adapter call and compares the client's request counter before and after it, which
 * tells a sent record from one held back. A sent record's name joins waiting_, and the client's
 * onFinished callback later leads to Answered, which takes the oldest name and counts the outcome.
 * AddLine puts both stages in one short log. The callback must be set in onCreate before any
 * record goes out, and is cleared in onDestroy.
 */
#include "sdk/demo/PomeruSDK_DemoTracking.hpp"

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

#include "platform/scene/ref.hpp"
#include "platform/ui/text.hpp"
#include "sdk/framework/PomeruSDK_TimeTool.hpp"
#include "sdk/services/PomeruSDKManager.hpp"
#include "sdk/services/PomeruSDK_WebRequest.hpp"

namespace pomeru {

using namespace platform;

namespace {
// The adapter the facade forwards to: its HTTP operations send the records (the facade's DotGame* calls go to the
// host instead).
PomeruSDKBase* adapter() {
    // Returns a borrowed pointer, null when there is no manager or no adapter yet, so callers ask
    // again each time and test it.
    PomeruSDKManager* sdk = PomeruSDKManager::GetInstance();
    return sdk ? sdk->sdk.get() : nullptr;
}

// Just the growth of this number matters to Track; with no client it stays 0 and a record counts
// as not sent.
std::int64_t started() {
    PomeruSDK_WebRequest* client = PomeruSDK_WebRequest::GetInstance();
    return client ? client->startedCount() : 0;
}

// An answer as one short line.
std::string clip(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    constexpr std::size_t kMax = 60;
    if (text.size() > kMax) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to a lead
        // byte. If a three-byte character fills bytes 59 to 61, the cut goes from 60 to 59 and the
        // whole character is dropped.
        std::size_t cut = kMax;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut; // not inside a character
        text = text.substr(0, cut) + "…";
    }
    return text;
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
    // Each send adds one to sent_ and one name to waiting_, and each answer moves one name into
    // answered_ or failed_. So sent always equals answered plus failed plus waiting.
    out["sent"] = sent_;
    out["answered"] = answered_;
    out["failed"] = failed_;
    out["waiting"] = waiting_.size();
    if (const PomeruSDKBase* sdk = adapter()) {
        out["haveTrack"] = sdk->haveTrack;
        out["Leveltrack"] = sdk->Leveltrack;
        out["ad_track_log"] = sdk->ad_track_log;
    }
}

void PomeruSDK_DemoTracking::onCreate() {
    OnButton("Buttons/LevelStart", [this] { Level(0); });
    OnButton("Buttons/LevelFinish", [this] { Level(1); });
    OnButton("Buttons/LevelFail", [this] { Level(2); });
    OnButton("Buttons/CustomEvent", [this] { CustomEvent(); });
    OnButton("Buttons/AdRecord", [this] { AdRecord(); });
    if (PomeruSDK_WebRequest* client = PomeruSDK_WebRequest::GetInstance()) {
        // The client can outlive this section, so the callback holds a Ref and does nothing once
        // the section is gone. This is a plain assignment, so it replaces any callback set
        // earlier.
        client->onFinished = [self = Ref<PomeruSDK_DemoTracking>(this)](const std::string& url, bool isErr,
                                                                        const std::string& text) {
            if (self) self->Answered(url, isErr, text);
        };
        observing_ = true;
    }
    const PomeruSDKBase* sdk = adapter();
    if (sdk && sdk->haveTrack) {
        Say("记录经适配器的 HTTP 操作发给服务", "Records go to the service through the adapter's HTTP operations");
    } else {
        Say("宿主未打开上报（trackNum 不是 100）：记录不会发送",
            "The host has tracking off (trackNum is not 100): no record is sent");
    }
}

void PomeruSDK_DemoTracking::onDestroy() {
    // A section that never set the callback must not clear one that someone else installed.
    if (!observing_) return;
    if (PomeruSDK_WebRequest* client = PomeruSDK_WebRequest::GetInstance()) client->onFinished = nullptr;
}

template <typename Send>
void PomeruSDK_DemoTracking::Track(std::string_view what, Send send, std::string_view offZh, std::string_view offEn) {
    PomeruSDKBase* sdk = adapter();
    if (!sdk) return;
    // Read right before the call, so that requests started earlier by other parts don't count as
    // this record.
    const std::int64_t before = started();
    send(*sdk);
    if (started() > before) {
        ++sent_;
        waiting_.emplace_back(what);
        AddLine(Tr(fmt::format("{}：已发送，等待应答…", what), fmt::format("{}: sent, waiting…", what)));
    } else {
        AddLine(Tr(fmt::format("{}：未发送，{}", what, offZh), fmt::format("{}: not sent, {}", what, offEn)));
    }
}

void PomeruSDK_DemoTracking::Level(std::int32_t action) {
    // Indexed by action, so the order must match the codes 0, 1 and 2; action 2 at the default
    // level reads "setLevelTrack(3, fail)".
    constexpr std::string_view kActions[] = {"start", "finish", "fail"};
    Track(
        fmt::format("setLevelTrack({}, {})", level, kActions[action]),
        [&](PomeruSDKBase& sdk) { sdk.setLevelTrack(level, mode, action); },
        action == 0 ? "上报已关闭" : "上报已关闭，或本关没有开始",
        action == 0 ? "tracking is off" : "tracking is off, or no level was started");
}

void PomeruSDK_DemoTracking::CustomEvent() {
    Track(
        fmt::format("setGameEventTrack(\"{}\")", eventName),
        [&](PomeruSDKBase& sdk) { sdk.setGameEventTrack(eventName, -1, PomeruSDK_TimeTool::GetTimeStamp(true)); },
        "上报已关闭", "tracking is off");
}

void PomeruSDK_DemoTracking::AdRecord() {
    Track(
        "adTrackPust(\"show\", \"video\")", [](PomeruSDKBase& sdk) { sdk.adTrackPust("show", "video", "demo_video"); },
        "广告记录已关闭（在线参数 ad_track_log）", "advert records are off (online parameter ad_track_log)");
}

void PomeruSDK_DemoTracking::Answered(const std::string& url, bool isErr, const std::string& text) {
    // Only the records this section sent (other parts of the SDK use the client too).
    if (waiting_.empty() || url.find("/events/") == std::string::npos) return;
    // Answers carry no record name, so they are matched by order alone: the first one in is taken
    // as the oldest record's. Copied before the erase, which destroys the element.
    const std::string what = waiting_.front();
    waiting_.erase(waiting_.begin());
    if (isErr) {
        ++failed_;
        AddLine(Tr(fmt::format("{}：失败 {}", what, clip(text)), fmt::format("{}: failed, {}", what, clip(text))));
    } else {
        ++answered_;
        AddLine(Tr(fmt::format("{}：服务应答 {}", what, clip(text)), fmt::format("{}: answered {}", what, clip(text))));
    }
}

void PomeruSDK_DemoTracking::AddLine(std::string line) {
    lines_.push_back(std::move(line));
    // One line is added per call, so one removal is enough to hold the limit: the seventh line
    // pushes out the first.
    if (lines_.size() > kLines) lines_.erase(lines_.begin());
    std::string text;
    for (const std::string& l : lines_) text += (text.empty() ? "" : "\n") + l;
    // The lines were translated when added, so the same text goes in for both languages.
    Say(text, text);
}

} // namespace pomeru

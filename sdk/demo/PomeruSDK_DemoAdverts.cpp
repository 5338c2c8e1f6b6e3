/*
 * Demonstrates adverts by sending button presses to PomeruSDKManager and showing a line of text
 * for each. Banner and interstitial buttons share one forwarding helper and report as soon as the
 * call returns. The rewarded video is different: its result comes through one of two callbacks,
 * which update the counters and the waiting flag that describe reports.
 */
#include "sdk/demo/PomeruSDK_DemoAdverts.hpp"

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

#include "platform/scene/ref.hpp"
#include "sdk/services/PomeruSDKManager.hpp"

namespace pomeru {

using namespace platform;

void PomeruSDK_DemoAdverts::describe(nlohmann::json& out) const {
    PomeruSDK_DemoSection::describe(out);
    out["videoSuccesses"] = successes_;
    out["videoFailures"] = failures_;
    out["videoWaiting"] = waiting_;
}

void PomeruSDK_DemoAdverts::onCreate() {
    // Each button forwards to the facade, which forwards to the platform adapter.
    const auto forward = [this](std::string_view path, void (PomeruSDKManager::*call)(), std::string_view zh,
                                std::string_view en) {
        // The handler keeps the two texts as views, so they must outlive the button; the string
        // literals passed below do.
        OnButton(path, [this, call, zh, en] {
            // The facade is fetched at each press, not when the button is wired, and the call goes
            // through the member pointer given for that button.
            if (PomeruSDKManager* sdk = PomeruSDKManager::GetInstance()) (sdk->*call)();
            Say(zh, en);
        });
    };
    forward("Buttons/BannerShow", &PomeruSDKManager::showBanner, "showBanner：显示横幅", "showBanner: banner shown");
    forward("Buttons/BannerHide", &PomeruSDKManager::hideBanner, "hideBanner：隐藏横幅", "hideBanner: banner hidden");
    forward("Buttons/SpotPause", &PomeruSDKManager::showSpotByPause, "showSpotByPause：暂停插屏",
            "showSpotByPause: pause interstitial");
    forward("Buttons/SpotFinish", &PomeruSDKManager::showSpotByFinish, "showSpotByFinish：结算插屏",
            "showSpotByFinish: finish interstitial");
    forward("Buttons/SpotOther", &PomeruSDKManager::showSpotOther, "showSpotOther：其他插屏",
            "showSpotOther: other interstitial");
    // The video needs its own handler because it takes two outcome callbacks, while the helper
    // takes only methods without arguments.
    OnButton("Buttons/Video", [this] { Video(); });
    Say("广告请求经门面转给平台适配器", "Advert requests go through the facade to the platform adapter");
}

void PomeruSDK_DemoAdverts::Video() {
    PomeruSDKManager* sdk = PomeruSDKManager::GetInstance();
    if (!sdk) return;
    // Set before the request, so that an outcome delivered during the call itself still ends with
    // the flag cleared.
    waiting_ = true;
    Say("激励视频播放中：看完得奖励，关闭则失败",
        "Rewarded video playing: watch it through to succeed, close it to fail");
    // The outcome arrives later, from the host; this section may be gone by then.
    Ref<PomeruSDK_DemoAdverts> self(this);
    sdk->showRewardVideo(
        [self] {
            if (!self) return;
            self->waiting_ = false;
            // Counted before the text is built, so the line includes this outcome: a first success
            // reads 1 success and 0 failures.
            ++self->successes_;
            self->Say(fmt::format("激励视频：成功，发放奖励（成功 {}，失败 {}）", self->successes_, self->failures_),
                      fmt::format("Rewarded video: success, reward granted ({} successes, {} failures)",
                                  self->successes_, self->failures_));
        },
        [self] {
            if (!self) return;
            self->waiting_ = false;
            // A failure raises only its own counter; the successes so far stay as they are.
            ++self->failures_;
            self->Say(fmt::format("激励视频：失败，没有奖励（成功 {}，失败 {}）", self->successes_, self->failures_),
                      fmt::format("Rewarded video: failure, no reward ({} successes, {} failures)", self->successes_,
                                  self->failures_));
        });
}

} // namespace pomeru

/*
 * Starts a headless application with the SDK's start-up hook and checks what the hook ties to it:
 * the SDK's world, a persistent canvas object and the timer component on that canvas. The first
 * application runs inside a block, so its end destroys it and the checks after the block see what
 * is left. A second application then has to begin with fresh timer ids and no old listeners.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/scene_object.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"
#include "sdk/framework/PomeruSDK_CanvasDontDestory.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/sdk_startup.hpp"
#include "sdk/framework/sdk_statics.hpp"
#include "support/headless_app.hpp"

using namespace pomeru;

namespace {

// The hook goes into the parts before the application is built, because the parts are moved into
// its constructor.
std::unique_ptr<testing_support::HeadlessApp> sdkApp() {
    platform::EngineParts parts;
    parts.startupHooks.emplace_back(sdkStartupHook);
    return std::make_unique<testing_support::HeadlessApp>(R"({"name": "Test", "children": []})", std::move(parts));
}

struct Ear {
    int heard = 0;
    void Hear() { ++heard; }
};

// The start-up hook binds the SDK to the application's world and gives it its timer scheduler; the statics go with the
// application, so the next one starts as a fresh run does.
TEST(SdkBinding, TheStatesOfTheSdkLiveAndGoWithTheApplication) {
    // The ear is declared outside the block, so its count can still be read after the first
    // application is gone.
    Ear ear;
    {
        auto h = sdkApp();
        ASSERT_TRUE(h->started);
        EXPECT_EQ(sdkWorld(), &h->app->world());
        platform::SceneObject* canvas = h->app->world().find("PomeruSDK_CanvasDontDestory");
        ASSERT_NE(canvas, nullptr);
        EXPECT_TRUE(canvas->persistent());
        EXPECT_NE(canvas->getComponent<PomeruSDKTimer>(), nullptr);
        EXPECT_EQ(PomeruSDKTimer::Instance(), canvas->getComponent<PomeruSDKTimer>());

        bool fired = false;
        EXPECT_EQ(PomeruSDKTimer::Once(0.1f, [&fired] { fired = true; }), 1);
        PomeruSDK_EventCenter::GetInstance().AddEventListener("e", ear, &Ear::Hear);
        // Left behind on purpose, like the listener above, so the two empty checks after the block
        // have something to prove.
        PomeruSDKTimer::Once(5, [] {});
        h->frames(10);
        EXPECT_TRUE(fired);
    }
    EXPECT_EQ(sdkWorld(), nullptr);
    EXPECT_TRUE(PomeruSDKTimer::Timers().empty());
    EXPECT_TRUE(PomeruSDK_EventCenter::GetInstance().eventDic.empty());

    auto next = sdkApp();
    EXPECT_EQ(PomeruSDKTimer::Once(1, [] {}), 1) << "ids start again at 1";
    EXPECT_NE(PomeruSDK_CanvasDontDestory::GetInstance(), nullptr);
    EXPECT_EQ(&PomeruSDK_CanvasDontDestory::GetInstance()->world(), &next->app->world());
    // Nothing triggered this name in the first application, so a count other than 0 could only
    // come from a listener that outlived it.
    PomeruSDK_EventCenter::GetInstance().EventTrigger("e");
    EXPECT_EQ(ear.heard, 0);
}

} // namespace

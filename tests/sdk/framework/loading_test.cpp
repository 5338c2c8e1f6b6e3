/*
 * Drives scene loads, resource loads, asset bundles and the loading overlay through the SDK's
 * manager singletons, on a headless app that advances only when a test calls frames(). Each test
 * starts a request, checks what has happened inside the call itself, then steps frames and checks
 * again, so the order of call, callback and frame is part of what is pinned down. Callbacks write
 * into locals captured by reference, which therefore have to live until the last frames() of the
 * test. Failures are expected as a log line plus at most one onFail call, and never a success
 * call. The overlay tests read the state of the panel in the scene instead of waiting for a
 * callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/resources/templates.hpp"
#include "platform/scene/scene_object.hpp"
#include "sdk/framework/PomeruSDK_ABLoadMgr.hpp"
#include "sdk/framework/PomeruSDK_CommonSimpleTool.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/PomeruSDK_EventNames.hpp"
#include "sdk/framework/PomeruSDK_Loading.hpp"
#include "sdk/framework/PomeruSDK_PoolData.hpp"
#include "sdk/framework/PomeruSDK_ResMgr.hpp"
#include "sdk/framework/PomeruSDK_ScenesMgr.hpp"
#include "sdk_app_fixture.hpp"

using namespace pomeru;
using platform::SceneLoadOperation;
using platform::SceneObject;
using platform::log::Level;

namespace {

// lessShowTime is the overlay's minimum showing time in seconds, and the expected times in
// OverlayTimingTest are worked out from this 1. The icon value matches the name of the child
// below, so rename both together.
constexpr const char* kOverlay = R"({
  "name": "loadingTemplate",
  "components": [
    {"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "PomeruSDK_LoadingPanel", "lessShowTime": 1, "icon": "Icon"}
  ],
  "children": [{"name": "Icon", "components": [{"type": "RectLayout"}]}]
})";

class LoadingTest : public sdk_test::SdkAppTest {
protected:
    // The base fixture has already built host_ and written the toast and gold templates, so this
    // adds only the target scene and the overlay. The overlay path starts with "Game" because the
    // base fixture sets GameName to that.
    LoadingTest() {
        host_.assets.write("Scenes/Next.json", R"({"name": "Next", "children": [{"name": "NextRoot"}]})");
        host_.assets.write("Game/prefab/other/loading.json", kOverlay);
    }
    platform::Templates& templates() { return host_.app->templates(); }
    // Gives null both when no loading manager exists yet and when it holds no panel, so a test can
    // ask before the first ShowLoading.
    PomeruSDK_LoadingPanel* overlay() {
        PomeruSDK_Loading* loading = PomeruSDK_Loading::ExistingInstance();
        return loading ? loading->loadingPanel.get() : nullptr;
    }
    // A missing panel counts as not shown, so the timing test sees the end of a showing whether
    // the overlay is switched off or gone.
    bool overlayShown() {
        PomeruSDK_LoadingPanel* panel = overlay();
        return panel && panel->object().activeSelf();
    }
};

TEST_F(LoadingTest, HeldBackSceneWaitsAtNinetyPercentUntilItsActivationIsAllowed) {
    // The event centre is given an object and a member function here, so the listener has to be a
    // type with a method and not a lambda.
    struct Ear {
        std::vector<float> heard;
        void Hear(float p) { heard.push_back(p); }
    } ear;
    const std::vector<float>& progress = ear.heard;
    PomeruSDK_EventCenter::GetInstance().AddEventListener(event_names::kProgressUpdate, ear, &Ear::Hear);
    std::optional<SceneLoadOperation> pending;
    int failures = 0;
    PomeruSDK_ScenesMgr::GetInstance().LoadSceneAsyn(
        "Next", [&](SceneLoadOperation op) { pending = op; }, true, [&] { ++failures; });
    // The one progress event is raised inside the LoadSceneAsyn call, while the operation itself
    // is handed over a frame later.
    EXPECT_EQ(progress.size(), 1u);
    EXPECT_FALSE(pending);
    frames(1);
    ASSERT_TRUE(pending);
    // Thirty frames leave ample time for the load to finish, so a progress still at 0.9 and the
    // old scene still current come from the held activation and not from slow loading.
    frames(30);
    EXPECT_EQ(templates().currentScene(), "Test");
    EXPECT_FLOAT_EQ(pending->progress(), 0.9f);
    EXPECT_FALSE(pending->isDone());
    pending->setAllowActivation(true);
    frames(1);
    EXPECT_EQ(templates().currentScene(), "Next");
    EXPECT_NE(world().find("NextRoot"), nullptr);
    EXPECT_TRUE(pending->isDone());
    EXPECT_EQ(failures, 0);
    // Neither the wait nor the activation has raised another progress event, so the count is still
    // the one from the call.
    EXPECT_EQ(progress.size(), 1u);
}

TEST_F(LoadingTest, MissingSceneCallsOnFailOnceInALaterFrameAndNeverFun) {
    int calls = 0;
    int failures = 0;
    PomeruSDK_ScenesMgr::GetInstance().LoadSceneAsyn(
        "Nowhere", [&](SceneLoadOperation) { ++calls; }, true, [&] { ++failures; });
    // The failure must not be reported from inside the call, or a caller would get its callback
    // before LoadSceneAsyn has returned.
    EXPECT_EQ(failures, 0);
    // More frames than the failure needs, so that a second report would show up in the count.
    frames(5);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(logged(Level::Warning, "Nowhere场景加载失败"));
    EXPECT_EQ(templates().currentScene(), "Test");
}

TEST_F(LoadingTest, LoadSceneCallsFunOnlyOnceTheNewSceneIsInPlace) {
    std::string sceneSeen;
    // The callback copies the current scene name at the moment it runs. Had it run before the
    // switch, sceneSeen would hold "Test" and the last check would fail.
    PomeruSDK_ScenesMgr::GetInstance().LoadScene("Next", [&] { sceneSeen = templates().currentScene(); });
    EXPECT_TRUE(sceneSeen.empty());
    frames(3);
    EXPECT_EQ(sceneSeen, "Next");
    EXPECT_NE(world().find("NextRoot"), nullptr);
}

TEST_F(LoadingTest, AsyncResourceLoadOfAMissingPathWarnsThenCallsOnFailOnceLater) {
    int calls = 0;
    int failures = 0;
    PomeruSDK_ResMgr::GetInstance().LoadAsync<nlohmann::json>(
        "Data/none", [&](std::shared_ptr<const nlohmann::json>) { ++calls; }, false, false, [&] { ++failures; });
    EXPECT_EQ(failures, 0);
    frames(2);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(logged(Level::Warning, "Data/none资源路径不存在 加载失败"));

    // The same call for an object, with a path that exists: nothing arrives inside the call, and
    // one frame later a switched-on object does.
    SceneObject* made = nullptr;
    PomeruSDK_ResMgr::GetInstance().LoadAsync<SceneObject>(
        "prefab/other/gold", [&](SceneObject* o) { made = o; }, true);
    EXPECT_EQ(made, nullptr);
    frames(1);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->activeSelf());
}

TEST_F(LoadingTest, PoolGetObjWithCallbackLoadsInTheBackgroundAndPassesOnAFailure) {
    PomeruSDK_PoolMgr& pools = PomeruSDK_PoolMgr::GetInstance();
    SceneObject* first = nullptr;
    pools.GetObj("prefab/other/gold", [&](SceneObject* o) { first = o; });
    EXPECT_EQ(first, nullptr);
    frames(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "gold");
    // The pool for this path exists by now, so the second request is answered inside the call with
    // no frame in between. It has to be another object, because the first was never handed back.
    SceneObject* second = nullptr;
    pools.GetObj("prefab/other/gold", [&](SceneObject* o) { second = o; });
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);

    int calls = 0;
    int failures = 0;
    pools.GetObj(
        "prefab/other/none", [&](SceneObject*) { ++calls; }, [&] { ++failures; });
    frames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(failures, 1);
    // A failed load must not leave an empty pool behind, since a pool under that name would have
    // no template to copy from.
    EXPECT_FALSE(pools.poolDic.contains("prefab/other/none"));
}

TEST_F(LoadingTest, BundleNamesThatAreNotRelativeSegmentsAreRefusedLikeMissingBundles) {
    // Covers parent steps at the start and in the middle, a leading slash, a backslash, a "."
    // segment, an empty name and an empty segment between two slashes.
    for (const char* name : {"../x", "/x", "a\\b", "a/../b", "./a", "", "a//b"}) {
        SCOPED_TRACE(name);
        // Without this, the log lines of the previous name could satisfy the first check for the
        // next one.
        platform::log::clearRecent();
        PomeruSDK_ABLoadMgr& bundles = PomeruSDK_ABLoadMgr::GetInstance();
        EXPECT_EQ(bundles.LocalLoad<std::string>("x", name), nullptr);
        EXPECT_TRUE(logged(Level::Error, "Failed to load AssetBundle!"));
        EXPECT_TRUE(logged(Level::Error, std::string("bundle '") + name + "'"));
        EXPECT_FALSE(bundles.abCache.contains(name));
    }
    // The counterpart to the refused names: several segments, a hyphen, digits and a dot inside a
    // segment are all accepted.
    EXPECT_TRUE(platform::Resources::isBundleName("ui/panels-1.v2"));
}

TEST_F(LoadingTest, BundleKeptUntilAReleasingLoadAndItsAssetsOutliveTheRelease) {
    // The stored path is the bundle folder "Bundles/pack", then the asset path "Pack/data" as
    // callers pass it, then the extension.
    host_.assets.write("Bundles/pack/Pack/data.json", R"({"v": 3})");
    PomeruSDK_ABLoadMgr& bundles = PomeruSDK_ABLoadMgr::GetInstance();
    auto first = bundles.LocalLoad<nlohmann::json>("Pack/data", "pack");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(bundles.abCache.contains("pack"));
    std::shared_ptr<const nlohmann::json> held;
    // The final true asks for the bundle to be released after this load. The callback has run by
    // the time Load returns, so held can be checked without a frame.
    bundles.Load<nlohmann::json>(
        "Pack/data", "pack", [&](std::shared_ptr<const nlohmann::json> a) { held = a; }, true);
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(bundles.abCache.contains("pack"));
    EXPECT_FALSE(host_.app->resources().bundleLoaded("pack"));
    // Both assets are held by shared_ptr, so they stay readable after the bundle has left the
    // cache, including the one loaded before the release.
    EXPECT_EQ((*held)["v"], 3);
    EXPECT_EQ((*first)["v"], 3);

    int missing = 0;
    bundles.Load<nlohmann::json>("Pack/data", "gone", [&](std::shared_ptr<const nlohmann::json>) { ++missing; });
    EXPECT_EQ(missing, 0);
    int failed = 0;
    // missing is shared with the Load above, so its final zero covers both ways of loading. Only
    // the asynchronous one is given an onFail here.
    bundles.LoadAsyn<nlohmann::json>(
        "Pack/data", "gone", [&](std::shared_ptr<const nlohmann::json>) { ++missing; }, false, [&] { ++failed; });
    frames(3);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(failed, 1);
}

// Seconds after the first showing at which the overlay is hidden, for a script of shows and hides.
struct OverlayCase {
    const char* name;
    std::vector<std::pair<float, bool>> script; // (time, show?) in order
    // In seconds on the same clock as the script, which starts at 0 with the first show.
    float hiddenAt;
};

class OverlayTimingTest : public LoadingTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(OverlayTimingTest, HidesOnceTheMinimumTimeHasPassedAndAHideWasAskedFor) {
    const OverlayCase& c = GetParam();
    const int frameCount = 7 * 60;
    // Seven seconds at 60 frames a second, which runs past the latest expected hiding at 5.0.
    std::size_t next = 0;
    float hidden = -1;
    for (int f = 0; f <= frameCount; ++f) {
        const float t = static_cast<float>(f) / 60.0f;
        // The small tolerance keeps float rounding from pushing a step to the next frame, as with
        // 0.3, which is due at frame 18. The loop lets several steps fall in one frame.
        while (next < c.script.size() && c.script[next].first <= t + 1e-4f) {
            if (c.script[next].second) {
                PomeruSDK_CommonSimpleTool::ShowLoading();
            } else {
                PomeruSDK_CommonSimpleTool::HideLoading();
            }
            ++next;
        }
        // Read before this turn's frame is run, so f frames have passed and t is the matching
        // time. Only the first hiding is kept.
        if (f > 0 && hidden < 0 && !overlayShown()) hidden = t;
        frames(1);
    }
    // The tolerance is three frames at 60 a second.
    EXPECT_NEAR(hidden, c.hiddenAt, 0.05f);
}

// With a minimum of 1 second, a hide asked for at 0.3 waits until 1.0 and one at 2.0 acts at once.
// Without a hide the overlay goes by itself at 5.0. Shown again at 0.5, the minimum runs to 0.5 +
// 1 = 1.5, so the hide at 1.1 waits until then, and the earlier hide at 0.2 has no effect.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlayTimingTest,
    ::testing::Values(OverlayCase{"HideBeforeMinimum", {{0, true}, {0.3f, false}}, 1.0f},
                      OverlayCase{"HideAfterMinimum", {{0, true}, {2.0f, false}}, 2.0f},
                      OverlayCase{"NoHide", {{0, true}}, 5.0f},
                      // The first showing's minimum time no longer counts once it is shown again.
                      OverlayCase{"ShownAgain", {{0, true}, {0.2f, false}, {0.5f, true}, {1.1f, false}}, 1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadingTest, OverlayLivesUnderTheSdkCanvas) {
    // A hide before any show must not create the overlay just to switch it off.
    PomeruSDK_CommonSimpleTool::HideLoading();
    EXPECT_EQ(overlay(), nullptr);
    PomeruSDK_CommonSimpleTool::ShowLoading();
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->object().path(), "PomeruSDK_CanvasDontDestory/loading");
}

TEST_F(LoadingTest, MissingOverlayTemplateIsNamedAndShowAndHideDoNothing) {
    // The overlay's path is built from GameName when it is shown, so changing the name here is
    // enough to make the template missing. The fixture's constructor sets it back for the next
    // test.
    PomeruSDK_GlobalValue::GameName = "Other";
    PomeruSDK_CommonSimpleTool::ShowLoading();
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(logged(Level::Error, "Other/prefab/other/loading不存在"));
    PomeruSDK_CommonSimpleTool::HideLoading();
    frames(1);
}

} // namespace

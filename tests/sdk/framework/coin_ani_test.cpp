/*
 * Runs the flying-coin bursts in a headless application and checks how many coins start, where
 * they head and how their endings are reported. Each coin that ends, by arriving or otherwise,
 * reports a running number through the step callback, and the final callback runs once per burst.
 * The tests let time pass by frames or seconds and look at the coins as children of the animation
 * node. Further tests cover a burst from a panel's own pool and a missing coin template.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/tween/tween_manager.hpp"
#include "sdk/framework/PomeruSDK_CoinAni.hpp"
#include "sdk/framework/PomeruSDK_CommonSimpleTool.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk_app_fixture.hpp"

using namespace pomeru;
using platform::SceneObject;
using platform::log::Level;

namespace {

class CoinAniTest : public sdk_test::SdkAppTest {
protected:
    explicit CoinAniTest(bool withTemplates = true) : SdkAppTest(withTemplates) {}

    // The callbacks write into this fixture through a captured this. Both records keep growing
    // over several bursts in one test.
    PomeruSDK_CoinAniNodeData request() {
        return {{100, 100, 0}, {400, 900, 0}, [this] { ++callbacks; }, [this](int n) { steps.push_back(n); }};
    }
    // The coins of the node that are flying now.
    std::vector<SceneObject*> flying() {
        std::vector<SceneObject*> coins;
        PomeruSDK_CoinAniNode* node = PomeruSDK_CoinAniNode::GetInstance();
        for (const auto& child : node->object().children()) {
            // A coin that is inactive or already being destroyed can still be a child of the node,
            // so the name alone does not show that it is in flight.
            if (child->name() == "gold" && child->activeSelf() && !child->isDestroying()) coins.push_back(child.get());
        }
        return coins;
    }
    static std::vector<int> oneTo(int n) {
        std::vector<int> v;
        for (int i = 1; i <= n; ++i) v.push_back(i);
        return v;
    }

    int callbacks = 0;
    std::vector<int> steps;
};

struct StyleCase {
    PomeruSDK_CoinAniNodeType type;
    int minCoins, maxCoins;
};

class CoinBurst : public CoinAniTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(CoinBurst, CoinsEndingOtherwiseCountAsArrivedAndTheCallbackRunsOnce) {
    // The style is read from this global value, so it must be set before the burst is requested.
    PomeruSDK_GlobalValue::CoinType = GetParam().type;
    PomeruSDK_CommonSimpleTool::ShowCoinAni(request());
    frames(2);
    std::vector<SceneObject*> coins = flying();
    const int n = static_cast<int>(coins.size());
    ASSERT_GE(n, GetParam().minCoins);
    ASSERT_LE(n, GetParam().maxCoins);
    // One coin destroyed and one coin's flight killed in mid-flight.
    coins[0]->destroy();
    world().service<platform::TweenManager>()->killTarget(coins[1]);
    seconds(6);
    // With 15 coins only 13 finish their flight undisturbed, yet the steps must still run from 1
    // to 15 without a gap or a repeat.
    EXPECT_EQ(steps, oneTo(n));
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(flying().empty());
    // The arrived coins went back to the pool: a second burst reuses them.
    PomeruSDK_CommonSimpleTool::ShowCoinAni(request());
    seconds(6);
    EXPECT_EQ(callbacks, 2);
}

INSTANTIATE_TEST_SUITE_P(Styles, CoinBurst,
                         ::testing::Values(StyleCase{PomeruSDK_CoinAniNodeType::Spread, 15, 15},
                                           StyleCase{PomeruSDK_CoinAniNodeType::ScalToRandomPos, 10, 14}));

TEST_F(CoinAniTest, SpreadSendsCoinIOutAt24TimesIDegrees) {
    PomeruSDK_CoinAniNode* node = PomeruSDK_CoinAniNode::GetInstance();
    node->smooth = true;
    // Start and target are the same point and both callbacks are empty, so only the way out
    // matters here.
    node->SpreadShowAni({{100, 100, 0}, {100, 100, 0}, {}, {}});
    std::vector<SceneObject*> coins = flying();
    ASSERT_EQ(coins.size(), 15u);
    frames(3); // on the way out: each coin on the ray towards its spread point
    std::vector<int> angles;
    for (SceneObject* coin : coins) {
        const platform::Vec3 offset = coin->transform().position() - platform::Vec3{100, 100, 0};
        // A coin still on the start point would have no direction to measure.
        ASSERT_GT(offset.magnitude(), 0.01f);
        const double degrees = std::atan2(offset.y, offset.x) * 180.0 / 3.14159265358979;
        // atan2 gives -180 to 180 degrees. Adding 360 and taking the remainder maps this to 0 to
        // 359, so -24 becomes 336, and -0.2 rounds to 360 and then to 0.
        angles.push_back(static_cast<int>(std::lround(degrees + 360.0)) % 360);
    }
    std::sort(angles.begin(), angles.end());
    std::vector<int> expected;
    // 15 coins at 24 degrees each fill the circle exactly, from 0 to 336.
    for (int i = 0; i < 15; ++i) expected.push_back(24 * i);
    EXPECT_EQ(angles, expected);
}

TEST_F(CoinAniTest, PanelValuesBurstFromThePanelPool) {
    SceneObject& panel = world().createObject("Panel");
    SceneObject& coin = world().createObject("gold", &panel);
    auto pool = std::make_shared<PomeruSDK_PoolData>(&coin);
    pool->Create(15);
    // The return value is the number of coins sent out. It varies from run to run, so the expected
    // steps are built from it.
    const int n = coin_burst::ScalToRandomPos(pool, panel, panel, request(), kPanelBurstValues);
    EXPECT_GE(n, 7);
    EXPECT_LE(n, 9);
    seconds(4);
    EXPECT_EQ(steps, oneTo(n));
    EXPECT_EQ(callbacks, 1);
}

class CoinAniWithoutTemplate : public CoinAniTest {
protected:
    CoinAniWithoutTemplate() : CoinAniTest(false) {}
};

TEST_F(CoinAniWithoutTemplate, AnErrorLineAndTheCallbackRunsAtOnce) {
    PomeruSDK_CommonSimpleTool::ShowCoinAni(request());
    // No frame has run yet: without a template the callback comes within the call itself, so a
    // caller waiting for it is not left hanging.
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(logged(Level::Error, "no coin template 'Game/prefab/other/gold'"));
}

} // namespace

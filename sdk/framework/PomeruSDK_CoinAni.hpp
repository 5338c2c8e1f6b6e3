// The coin-fly animation: a burst of coin images that pops up at one point of the screen and flies to another,
// calling back per arriving coin and once when the last has arrived.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/core/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/scene_object.hpp"
#include "sdk/framework/PomeruSDK_PoolData.hpp"
#include "sdk/framework/PomeruSDK_SingletonMonoAddToDontCanvas.hpp"

namespace pomeru {

// One request: where the coins appear and fly to (world space of the UI), and its callbacks (either may be empty).
struct PomeruSDK_CoinAniNodeData {
    PomeruSDK_CoinAniNodeData() = default;
    PomeruSDK_CoinAniNodeData(platform::Vec3 from, platform::Vec3 to, std::function<void()> done,
                              std::function<void(std::int32_t)> step)
        : fromPos(from), toPos(to), callback(std::move(done)), stepCallback(std::move(step)) {}

    platform::Vec3 fromPos;
    platform::Vec3 toPos;
    // Once, when the last coin of a burst has arrived.
    std::function<void()> callback;
    // As each coin arrives, with the number arrived so far (1, 2, ...).
    std::function<void(std::int32_t)> stepCallback;
};

// The values of a ScalToRandomPos burst: the SDK node's and the reward panels'.
struct PomeruSDK_CoinBurstValues {
    int minCount, maxCount;         // both included
    int minDx, maxDx, minDy, maxDy; // both included
    platform::Vec3 popScale;
    float popDuration;
    float riseStart;
    float distanceDivisor;
};
inline constexpr PomeruSDK_CoinBurstValues kNodeBurstValues{10, 14, -10, 9, -10, 9, {1, 1, 0}, 0.3f, 0.3f, 1000};
inline constexpr PomeruSDK_CoinBurstValues kPanelBurstValues{7,    9,    -150, 149, -50, 49, {1.5f, 1.5f, 0},
                                                             0.1f, 0.1f, 5000};

// A coin's flight that ends otherwise than by completing (its tween killed, the coin destroyed) counts as arrived, so
// every burst calls `callback` exactly once. Coins that cannot be had (no template) count as arrived at once.
namespace coin_burst {

// Coins from `pool` under `parent` on a grid around `fromPos` (taken in the local space of `localSpace`), popping
// up at random moments, bouncing and flying to `toPos`. Returns the number of coins.
int ScalToRandomPos(const std::shared_ptr<PomeruSDK_PoolData>& pool, platform::SceneObject& parent,
                    const platform::SceneObject& localSpace, const PomeruSDK_CoinAniNodeData& data,
                    const PomeruSDK_CoinBurstValues& values);
// 15 coins from `pool` under `parent` spread on a circle around `fromPos` (radius 100 to 200 times `scale`, or
// 120 times it when `smooth`), then flying to `toPos`. Returns the number of coins.
int Spread(const std::shared_ptr<PomeruSDK_PoolData>& pool, platform::SceneObject& parent,
           const PomeruSDK_CoinAniNodeData& data, float scale, bool smooth);

} // namespace coin_burst

// The SDK's coin animation on the persistent SDK canvas object; coins become its children.
class PomeruSDK_CoinAniNode : public PomeruSDK_SingletonMonoAddToDontCanvas<PomeruSDK_CoinAniNode> {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_CoinAniNode";
    static constexpr std::string_view kTemplate = "prefab/other/gold";
    static constexpr int kPoolSize = 15;

    std::shared_ptr<PomeruSDK_PoolData> pool;
    bool smooth = false;

    void settings(platform::SettingsVisitor& s) override;
    void onCreate() override;

    // One burst in the style of PomeruSDK_GlobalValue::CoinType; a style that is not one of the two pays at once.
    void showAni(const PomeruSDK_CoinAniNodeData& data);
    void SpreadShowAni(const PomeruSDK_CoinAniNodeData& data);
    void ScalToRandomPosShowAni(const PomeruSDK_CoinAniNodeData& data);
    // Loads the coin template again when it has gone (a scene change); an error line when there is none.
    void SetPool();
};

} // namespace pomeru

// Coins on the board: worth and size from the combo that made them, the drop, the spin and the collection.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// On the root of a coin ("Zintar/DaoJu/Coin"), named "Coin" + its value, beside its RigidBody and collider.
class Zintar_CoinController : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_CoinController";
    // A coin lands at half its size above the floor after falling from where it was made.
    static constexpr float kGrowDuration = 0.1f;
    static constexpr float kFallDuration = 0.5f;
    // The collection: up to kRiseHeight, down to kSinkHeight, shrinking during the second half.
    static constexpr float kRiseHeight = 5.0f;
    static constexpr float kSinkHeight = 3.0f;
    static constexpr float kCollectStep = 0.3f;

    int mValue = 1;
    float mScale = 1;
    int mLianJiCount = 0;

    void describe(nlohmann::json& node) const override;

    // Value (combo - 2), name and size for a coin made by a combo of `lianJiCount` merges.
    void Init(int lianJiCount);
    void SetScale(int lianJiCount);
    // The drop: grows to its size, falls to rest on the floor, then joins layer "Min".
    void PlayAnimation();
    // Pays the coin into the wallet once and flies it away; false when it was collected already.
    bool DestroyCoin();

    int MValue() const { return mValue; }
    void SetMValue(int v) { mValue = v; }
    int MLianJiCount() const { return mLianJiCount; }
    bool Collected() const { return collected_; }

    // Size of a coin made by a combo of `lianJiCount`: 1 at 3, 0.2 more per merge, 2 beyond 8.
    static float ScaleFor(int lianJiCount);

private:
    bool collected_ = false;
};

// Spins its object about the vertical axis, 6 degrees a frame (on the coin's model, so that the body stays upright).
class Zintar_CoinRotate : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_CoinRotate";
    static constexpr float kDegreesPerFrame = 6.0f;
    void onFrame() override;
};

// Marks the coins' holder; it has no behaviour.
class Zintar_CoinManager : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_CoinManager";
};

} // namespace zintar

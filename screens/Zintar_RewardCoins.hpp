// What the paying screens share: a panel's own coin pool and its bursts into the wallet's icon, the one-claim-per-
// showing rule, rewarded videos, sounds, and the hand-over between overlay screens.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/ref.hpp"
#include "platform/scene/scene_object.hpp"
#include "sdk/framework/PomeruSDK_CoinAni.hpp"

namespace platform {
class Text;
}

namespace zintar {

using namespace platform;

// The wallet's coin icon the bursts fly to.
inline constexpr std::string_view kWalletIconPath = "Canvas/BG/coinPanel/Icon";

// Raised through the SDK's event center with a Zintar_RewardPayment each time a reward screen pays coins into the
// wallet: what paid ("levelClear", "skinGift", "chest", "levelBonus") and how many.
inline constexpr std::string_view kRewardCoinsPaid = "Zintar_RewardCoinsPaid";
struct Zintar_RewardPayment {
    std::string source;
    int coins = 0;
};

// A panel's coin pool (15 coins of "prefab/other/gold", the loaded template itself) and its ScalToRandomPos bursts
// from the panel's position to `gold`, with the reward panels' values. Each arriving coin plays "coin_UIGet" and
// pulses `gold`. A burst's `done` runs once when its last coin has arrived, also when the panel hid meanwhile (the
// coin flight's completion rule): coins of a burst are never lost.
class Zintar_PanelCoins {
public:
    static constexpr std::string_view kTemplate = "prefab/other/gold";
    static constexpr int kPoolSize = 15;

    // Builds the pool once; `gold` unset finds the wallet's icon, `parent` unset is the panel itself.
    void Build(SceneObject& panel, Ref<SceneObject>& gold, Ref<SceneObject>& parent);
    // One burst; the positions are read now (the layout may have changed since the panel was made). Returns the
    // number of coins (0 when there is no pool, `done` then runs at once).
    int Burst(std::function<void()> done);

    std::shared_ptr<pomeru::PomeruSDK_PoolData> pool;
    pomeru::PomeruSDK_CoinAniNodeData coinData;

private:
    Ref<SceneObject> panel_, gold_, parent_;
};

// The claim of one showing of a paying panel: its number, and whether a claim has been paid. A video asked in one
// showing pays only in that showing, once, and only when nothing else has been claimed.
class Zintar_ClaimGuard {
public:
    // A new showing: claims and videos of the last one pay nothing from now on.
    void NewShowing() {
        ++showing_;
        claimed_ = false;
    }
    // Hidden: nothing pays until the next showing.
    void Close() {
        ++showing_;
        claimed_ = true;
    }
    std::uint64_t Showing() const { return showing_; }
    bool Claimed() const { return claimed_; }
    // Takes the claim of showing `showing` for `what`: false (with a log line naming `panel`) when it is another
    // showing's, the screen is hidden or this showing has already been claimed.
    bool Take(std::uint64_t showing, std::string_view panel, std::string_view what);

private:
    std::uint64_t showing_ = 0;
    bool claimed_ = false;
};

namespace reward_screens {

// Pays `amount` coins into the wallet for `source` and raises kRewardCoinsPaid; a non-positive amount or a scene
// without a wallet pays nothing (error line). True when paid.
bool PayCoins(std::string_view source, int amount);

// The game's rewarded video: `success` (which may run inside the call) or `fail`; without the SDK, a warning and
// neither.
void RequestVideo(std::string_view who, std::function<void()> success, std::function<void()> fail = {});
void PlaySound(std::string_view name);
void PlaySoundLater(float delay, std::string_view name);
void SetText(Text* text, const std::string& value);
void SetText(const Ref<Text>& text, const std::string& value);
// Hides the overlay screen `panel`; with `keepBoardFrozen` its hiding leaves the board as it is (the overlay switch
// off for that hide), for a screen that hands over to another.
void HideOverlay(SceneObject& panel, bool keepBoardFrozen);
// Whether an overlay screen other than `panel` is open.
bool OtherOverlayOpen(const SceneObject& panel);
// The named child's component (searched below `root` by name), or none after a warning naming `root`.
template <typename T> T* Child(SceneObject& root, std::string_view name);
SceneObject* ChildObject(SceneObject& root, std::string_view name);

} // namespace reward_screens

template <typename T> T* reward_screens::Child(SceneObject& root, std::string_view name) {
    SceneObject* found = ChildObject(root, name);
    return found ? found->getComponent<T>() : nullptr;
}

} // namespace zintar

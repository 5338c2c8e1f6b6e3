// The self-playing bot: plays the game through the pointer, as a person does, and counts what happens.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/scene/engine_system.hpp"
#include "platform/scene/ref.hpp"

namespace platform {
class Input;
class KeyValueStore;
class SceneObject;
class UiSystem;
class World;
} // namespace platform

namespace zintar {
class Zintar_GameManager;
struct Zintar_RewardPayment;
} // namespace zintar

namespace zintar::autoplay {

struct ScreenRule;
struct ScreenChoice;

// What the bot saw happen, for the report.
struct PlayTally {
    std::int64_t shots = 0;
    std::int64_t merges = 0;
    std::int64_t levelsCleared = 0;
    std::int64_t gameOvers = 0;
    std::int64_t coinsEarned = 0;
    std::int64_t revives = 0;
    std::int64_t propsUsed = 0;
    // Frames where a balance went down without a spend the bot journalled.
    std::int64_t lost = 0;
    // Coins earned while each level of a game was played (index 0: the first level of a game), summed over games.
    std::vector<std::int64_t> coinsPerLevel;
    // Coins the reward screens paid into the wallet, by what paid ("levelClear", "chest", "levelBonus", "skinGift").
    std::map<std::string, std::int64_t> rewardCoins;
    // Rewarded videos the bot asked for on the reward screens, by the table's counter ("levelClearVideos", ...).
    std::map<std::string, std::int64_t> rewardVideos;
    // The most blocks on the board at once.
    std::int64_t mostBlocks = 0;
    // The most levels cleared in one game.
    std::int64_t bestLevelsInOneGame = 0;
};

// The store key of the bot's journal of spends: a JSON object of each balance key and how much of it the bot has
// spent so far ({"Key_Gold": 500, "BombNum": 2}). It is written in the frame of the spend, so that it reaches the
// store in the same commit as the balance it explains.
inline constexpr const char* kJournalKey = "Zintar_AutoplayJournal";
// The balances the journal speaks for: the wallet and the four prop counts.
const std::vector<std::string>& journalledKeys();

// An engine system placed just after the UI: each frame it looks at the game as it stands after the frame's input,
// then injects the pointer events of its next move into the world's input (taken at the next frame, as a person's
// touches are). One gesture per shot: down on the shoot control, a sideways drag that turns the board so that a block
// with the shoot block's number lies in the line of fire, a hold while the board eases to its new angle, the release
// that fires. Screens are handled by the table of screen_table.hpp; props are armed from the prop bar and fired the
// same way. Its choices come from its own random source, so that the game's is left as it would be for a person.
class AutoplayBot final : public platform::EngineSystem {
public:
    AutoplayBot(platform::World& world, std::uint64_t seed);
    ~AutoplayBot() override;
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    int order() const override;
    const char* systemName() const override { return "AutoplayBot"; }
    void onInput(float unscaledDelta) override;

    const PlayTally& tally() const { return tally_; }

private:
    enum class Step { Down, Move, Correct, Hold, Up };
    struct Action {
        Step step;
        platform::Vec2 at;
    };
    // What the gesture in progress is for.
    enum class Purpose { None, Shot, Click, ArmProp };

    void observe(zintar::Zintar_GameManager* manager);
    void onRewardPaid(const zintar::Zintar_RewardPayment& payment);
    void journal();
    bool handleScreens();
    bool planShot(zintar::Zintar_GameManager& manager);
    bool maybeArmProp(zintar::Zintar_GameManager& manager);
    void continueGesture();
    // The board turn (degrees of the drag rotator's angle) that puts a block with `number` in the line of fire, or
    // the best line there is without one; `prop` aims a prop instead ("Ball", "Bomb", "Magnet").
    float chooseTurn(zintar::Zintar_GameManager& manager, const std::string& number, const std::string& prop);
    // Presses the control: down now, up at the next frame.
    void click(platform::SceneObject& control, Purpose purpose);
    // A control that a press at its centre reaches, found by name under `screen`.
    platform::SceneObject* pressable(platform::SceneObject& screen, const std::vector<std::string>& names);
    bool canTake(const ScreenChoice& choice) const;
    void inject(Step step, platform::Vec2 at);
    int gold() const;

    platform::World& world_;
    std::mt19937_64 random_;
    PlayTally tally_;

    // The gesture in progress: actions still to come, one a frame (a hold takes as many as the board needs).
    std::vector<Action> actions_;
    std::size_t next_ = 0;
    Purpose purpose_ = Purpose::None;
    int holdFrames_ = 0;
    float wantedTarX_ = 0;
    platform::Ref<platform::SceneObject> shotBlock_;
    std::string armedProp_;
    // A spend the gesture's press makes, to journal when the press lands: balance key -> expected.
    std::map<std::string, int> spending_;
    bool spendLanding_ = false;

    // The screen row being handled and the choice taken for this appearance of it.
    const ScreenRule* screen_ = nullptr;
    const ScreenChoice* choice_ = nullptr;
    int screenFrames_ = 0;
    bool warnedStuck_ = false;

    // Observed last frame.
    std::map<std::string, int> balances_;
    std::map<std::string, int> spent_;
    bool balancesSeen_ = false;
    int lastLianJi_ = 0;
    int lastTongGuan_ = -1;
    int levelInGame_ = 0;
    int levelsThisGame_ = 0;
    bool gameOverShown_ = false;
    double nextPropTime_ = 0;
    double nextBuyTime_ = 0;
};

} // namespace zintar::autoplay

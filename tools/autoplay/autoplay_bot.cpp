#include "tools/autoplay/autoplay_bot.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_DeadArea.hpp"
#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_Rotate.hpp"
#include "board/Zintar_ShootBlockController.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/key_value_store.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/ui_system.hpp"
#include "screens/Zintar_DaoJuPanel.hpp"
#include "screens/Zintar_RewardCoins.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "tools/autoplay/screen_table.hpp"

namespace zintar::autoplay {

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr const char* kShootControl = "Canvas/BG/ShootButton";
constexpr const char* kPropBar = "Canvas/BG/DaoJu";
constexpr const char* kBuyPanel = "Canvas/BG/DaoJu/DaoJuBuyPanel";
constexpr const char* kGameOverScreen = "Canvas/BG/GameOverPanel/BG";
constexpr const char* kNotClick = "Canvas/BG/NotClickImage";
constexpr const char* kGoldKey = "Key_Gold";

// The board turn the drag should reach before the release, and how long the bot waits for the board to get there.
constexpr float kSettledDegrees = 0.4f;
constexpr int kMostHoldFrames = 90;
// A drag starts only once the pointer has moved this far; the first move goes at least this far (and comes back when
// the turn is smaller).
constexpr float kFirstMovePixels = platform::UiSystem::kDragThreshold + 2.0f;
// Pixels the pointer moves per frame at most while dragging.
constexpr float kDragStepPixels = 45.0f;
// Seconds of game time between props the bot arms, and between its visits to the prop shop.
constexpr double kPropPause = 8.0;
constexpr double kBuyPause = 45.0;
// Coins the bot keeps in hand before it buys a prop.
constexpr int kBuyReserve = 300;
// Frames a screen may stay without a control the bot can press before it says so once.
constexpr int kStuckFrames = 600;

float wrapDegrees(float degrees) {
    while (degrees > 180.0f) degrees -= 360.0f;
    while (degrees < -180.0f) degrees += 360.0f;
    return degrees;
}

// Angle of a direction on the floor, 0 along +z.
float headingOf(Vec3 v) {
    return std::atan2(v.x, v.z) * 180.0f / std::numbers::pi_v<float>;
}

struct Piece {
    Vec3 at;
    float halfSize;
    std::string number;
    bool block;
};

} // namespace

const std::vector<std::string>& journalledKeys() {
    static const std::vector<std::string> keys = {kGoldKey, "BallNum", "MagnetNum", "LaBaNum", "BombNum"};
    return keys;
}

AutoplayBot::AutoplayBot(platform::World& world, std::uint64_t seed) : world_(world), random_(seed ^ 0x5eedb07ULL) {
    pomeru::PomeruSDK_EventCenter::GetInstance().AddEventListener(kRewardCoinsPaid, *this, &AutoplayBot::onRewardPaid);
}

AutoplayBot::~AutoplayBot() {
    pomeru::PomeruSDK_EventCenter::GetInstance().RemoveEventListener(kRewardCoinsPaid, *this,
                                                                     &AutoplayBot::onRewardPaid);
}

void AutoplayBot::onRewardPaid(const Zintar_RewardPayment& payment) {
    tally_.rewardCoins[payment.source] += payment.coins;
}

int AutoplayBot::order() const {
    return platform::system_order::kUi + 1;
}

int AutoplayBot::gold() const {
    auto* store = world_.service<platform::KeyValueStore>();
    return store ? store->getInt(kGoldKey, 0) : 0;
}

void AutoplayBot::onInput(float) {
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    // The press of the last frame's gesture has landed: what it spent is journalled in this frame.
    journal();
    observe(manager);
    if (next_ < actions_.size()) {
        continueGesture();
        return;
    }
    if (purpose_ != Purpose::None) {
        // The release has landed: a shot fired when the waiting block has gone (a new one waits or none yet), a
        // prop when none is armed any more. The horn fires nothing.
        if (purpose_ == Purpose::Shot && manager) {
            const Zintar_ShootBlockController* waiting = manager->shootBlock.get();
            const bool fired = armedProp_.empty() ? shotBlock_ && (!waiting || &waiting->object() != shotBlock_.get())
                                                  : armedProp_ != "LaBa" && !manager->CurrentDaoju();
            if (fired) ++tally_.shots;
        }
        purpose_ = Purpose::None;
        armedProp_.clear();
    }
    if (handleScreens()) return;
    if (!manager) return;
    if (maybeArmProp(*manager)) return;
    planShot(*manager);
}

void AutoplayBot::observe(Zintar_GameManager* manager) {
    // Coins earned: every rise of the wallet.
    auto* store = world_.service<platform::KeyValueStore>();
    if (store) {
        std::map<std::string, int> now;
        for (const std::string& key : journalledKeys()) now[key] = store->getInt(key, 0);
        if (balancesSeen_) {
            const int earned = now[kGoldKey] - balances_[kGoldKey];
            if (earned > 0) {
                tally_.coinsEarned += earned;
                const auto level = static_cast<std::size_t>(std::max(0, levelInGame_));
                if (tally_.coinsPerLevel.size() <= level) tally_.coinsPerLevel.resize(level + 1, 0);
                tally_.coinsPerLevel[level] += earned;
            }
            // A balance never goes down except by what the bot spent in that frame (journal() ran first).
            for (const std::string& key : journalledKeys()) {
                const int drop = balances_[key] - now[key];
                if (drop > 0) {
                    tally_.lost += 1;
                    platform::log::error("autoplay: '{}' went down by {} without a spend", key, drop);
                }
            }
        }
        balances_ = std::move(now);
        balancesSeen_ = true;
    }
    if (!manager) return;

    tally_.mostBlocks =
        std::max<std::int64_t>(tally_.mostBlocks, static_cast<std::int64_t>(manager->centerBlockList.size()));
    // Merges: every merge (a black blast too) adds one to the combo count, which returns to 0 when the combo ends.
    const int lianJi = manager->lianJiCount;
    tally_.merges += lianJi >= lastLianJi_ ? lianJi - lastLianJi_ : lianJi;
    lastLianJi_ = lianJi;

    // Level clears: the cleared-level count rises (a new game puts it back to 0).
    const int cleared = manager->tongGuanNum;
    if (lastTongGuan_ >= 0 && cleared > lastTongGuan_) {
        tally_.levelsCleared += cleared - lastTongGuan_;
        levelInGame_ += cleared - lastTongGuan_;
        levelsThisGame_ += cleared - lastTongGuan_;
        tally_.bestLevelsInOneGame = std::max<std::int64_t>(tally_.bestLevelsInOneGame, levelsThisGame_);
    }
    lastTongGuan_ = cleared;

    // Game over: the danger countdown ran out and the game-over screen came up.
    SceneObject* gameOver = world_.find(kGameOverScreen);
    const bool shown = gameOver && gameOver->activeInHierarchy();
    if (shown && !gameOverShown_) {
        ++tally_.gameOvers;
        levelInGame_ = 0;
        levelsThisGame_ = 0;
    }
    gameOverShown_ = shown;
}

void AutoplayBot::journal() {
    if (!spendLanding_) return;
    spendLanding_ = false;
    auto* store = world_.service<platform::KeyValueStore>();
    if (!store || spending_.empty()) return;
    // The spend is what the balance lost in this frame, at most what the press was for.
    bool changed = false;
    for (const auto& [key, most] : spending_) {
        const int drop = balances_[key] - store->getInt(key, 0);
        const int spend = std::clamp(drop, 0, most);
        if (spend == 0) continue;
        spent_[key] += spend;
        // The check in observe() compares against what this frame took.
        balances_[key] -= spend;
        changed = true;
    }
    spending_.clear();
    if (!changed) return;
    nlohmann::json record = nlohmann::json::object();
    nlohmann::json stored = nlohmann::json::parse(store->getString(kJournalKey, "{}"), nullptr, false);
    if (stored.is_object()) record = stored;
    for (const auto& [key, amount] : spent_) record[key] = record.value(key, 0) + amount;
    spent_.clear();
    store->setString(kJournalKey, record.dump());
}

void AutoplayBot::inject(Step step, Vec2 at) {
    auto* input = world_.service<platform::Input>();
    if (!input) return;
    switch (step) {
    case Step::Down: input->injectPointerDown(at); break;
    case Step::Up: input->injectPointerUp(at); break;
    default: input->injectPointerMove(at); break;
    }
}

void AutoplayBot::continueGesture() {
    Action& action = actions_[next_];
    auto* rotate = [this]() -> Zintar_Rotate* {
        SceneObject* control = world_.find(kShootControl);
        return control ? control->getComponent<Zintar_Rotate>() : nullptr;
    }();
    if (action.step == Step::Correct) {
        // Watching the board's target angle: one more move makes up what the drag missed.
        ++next_;
        if (!rotate) return continueGesture();
        const float missing = wantedTarX_ - rotate->tarX;
        if (std::fabs(missing) > kSettledDegrees) {
            auto* input = world_.service<platform::Input>();
            const float scale = input ? input->axisScale() : 1.0f;
            const float dx = -missing * platform::Input::kPixelsPerAxisUnit * scale / std::max(0.01f, rotate->xSpeed);
            const Vec2 from = input ? input->pointerPosition() : action.at;
            const Vec2 to{from.x + dx, from.y};
            for (Action& later : actions_) later.at = to;
            inject(Step::Move, to);
            return;
        }
        return continueGesture();
    }
    if (action.step == Step::Hold) {
        // Held still while the board eases to its angle.
        const bool settled = !rotate || std::fabs(rotate->tarX - rotate->rotX) < kSettledDegrees;
        if (settled || ++holdFrames_ > kMostHoldFrames) {
            ++next_;
            holdFrames_ = 0;
            if (next_ < actions_.size()) continueGesture();
        }
        return;
    }
    inject(action.step, action.at);
    ++next_;
    // A shot's press fires the armed prop; a button pays when it is released (its click), not when pressed.
    const bool lands = purpose_ == Purpose::Click ? action.step == Step::Up : action.step == Step::Down;
    if (lands && !spending_.empty()) spendLanding_ = true;
}

SceneObject* AutoplayBot::pressable(SceneObject& screen, const std::vector<std::string>& names) {
    auto* ui = platform::UiSystem::of(world_);
    if (!ui) return nullptr;
    for (const std::string& name : names) {
        SceneObject* control = screen.name() == name ? &screen : screen.findInDescendants(name);
        if (!control || !control->activeInHierarchy() || control->isDestroying()) continue;
        auto* layout = control->getComponent<platform::RectLayout>();
        if (!layout) continue;
        if (auto* selectable = control->getComponent<platform::Selectable>(); selectable && !selectable->interactable())
            continue;
        // Reached when a press at its centre lands on it or on something of its own (a label over it).
        SceneObject* hit = ui->raycast(layout->screenCenter());
        if (hit && (hit == control || hit->isChildOf(*control))) return control;
    }
    return nullptr;
}

bool AutoplayBot::canTake(const ScreenChoice& choice) const {
    if (choice.weight <= 0) return false;
    if (choice.cost == Cost::Coins) return gold() >= std::max(choice.coins, choice.coins > 0 ? 0 : kBuyReserve);
    return true;
}

void AutoplayBot::click(SceneObject& control, Purpose purpose) {
    const Vec2 at = control.getComponent<platform::RectLayout>()->screenCenter();
    actions_ = {{Step::Down, at}, {Step::Up, at}};
    next_ = 0;
    purpose_ = purpose;
    continueGesture();
}

bool AutoplayBot::handleScreens() {
    for (const ScreenRule& rule : screenTable()) {
        SceneObject* screen = world_.find(rule.screen);
        if (!screen || !screen->activeInHierarchy()) continue;
        if (screen_ != &rule) {
            screen_ = &rule;
            choice_ = nullptr;
            screenFrames_ = 0;
            warnedStuck_ = false;
        }
        ++screenFrames_;
        if (rule.choices.empty()) return true;
        // One choice per appearance, by weight among those the bot can take and whose control is there.
        if (!choice_ || !pressable(*screen, choice_->controls)) {
            int total = 0;
            std::vector<const ScreenChoice*> open;
            for (const ScreenChoice& choice : rule.choices) {
                if (!canTake(choice) || !pressable(*screen, choice.controls)) continue;
                open.push_back(&choice);
                total += choice.weight;
            }
            if (open.empty()) {
                if (screenFrames_ > kStuckFrames && !warnedStuck_) {
                    warnedStuck_ = true;
                    platform::log::warn("autoplay: nothing to press on '{}' yet: waiting", rule.screen);
                }
                return true;
            }
            int pick = std::uniform_int_distribution<int>(0, total - 1)(random_);
            choice_ = open.back();
            for (const ScreenChoice* choice : open) {
                if (pick < choice->weight) {
                    choice_ = choice;
                    break;
                }
                pick -= choice->weight;
            }
        }
        SceneObject* control = pressable(*screen, choice_->controls);
        spending_.clear();
        if (choice_->cost == Cost::Coins) spending_[kGoldKey] = std::max(choice_->coins, gold());
        if (!choice_->counts.empty() && choice_->counts == "revives") ++tally_.revives;
        if (choice_->cost == Cost::Video && choice_->counts.ends_with("Videos")) ++tally_.rewardVideos[choice_->counts];
        click(*control, Purpose::Click);
        choice_ = nullptr;
        return true;
    }
    screen_ = nullptr;
    return false;
}

float AutoplayBot::chooseTurn(Zintar_GameManager& manager, const std::string& number, const std::string& prop) {
    // Where things stand on the floor, relative to the board's axis.
    SceneObject* board = world_.find("Center");
    const Vec3 axis = board ? board->transform().position() : Vec3{};
    std::vector<Piece> pieces;
    for (const auto& ref : manager.centerBlockList) {
        Zintar_CenterBlockController* block = ref.get();
        if (!block || block->object().isDestroying()) continue;
        const Vec3 p = block->transform().position();
        // Blocks falling through the floor or still in the shoot lane are not on the board.
        if (p.y < -1.0f || std::hypot(p.x - axis.x, p.z - axis.z) > 7.5f) continue;
        pieces.push_back({p - axis, block->transform().lossyScale().x * 0.5f, block->MNUm(), true});
    }
    const Zintar_ShootBlockController* shooter = manager.shootBlock.get();
    const Vec3 from = (shooter ? shooter->transform().position() : Zintar_GameManager::kShootBlockPosition) - axis;
    const float shotHalf = shooter ? shooter->transform().lossyScale().x * 0.5f : 0.6f;
    // Which way a turn of the drag rotator's angle moves a heading on the floor.
    const float sense = headingOf(platform::Quat::euler(0, 10, 0) * Vec3{0, 0, 1}) > 0 ? 1.0f : -1.0f;
    auto turned = [](Vec3 v, float turn) { return platform::Quat::euler(0, turn, 0) * v; };

    // The first piece the shot meets after a turn, and how far along the line it lies.
    auto firstHit = [&](float turn) -> std::pair<const Piece*, float> {
        const Piece* first = nullptr;
        float nearest = 1e9f;
        for (const Piece& piece : pieces) {
            const Vec3 q = turned(piece.at, turn);
            if (std::fabs(q.x - from.x) >= piece.halfSize + shotHalf * 0.9f) continue;
            const float along = q.z - from.z;
            if (along > 0 && along < nearest) {
                nearest = along;
                first = &piece;
            }
        }
        return {first, nearest};
    };

    // The pieces worth hitting.
    std::vector<const Piece*> wanted;
    const int target = manager.targetIndex;
    for (const Piece& piece : pieces) {
        if (prop.empty() && piece.number == number) wanted.push_back(&piece);
        // The ball lifts a block one rung: best the one just below the target.
        if (prop == "Ball" && manager.IndexOf(piece.number) == target - 1) wanted.push_back(&piece);
    }
    if (prop == "Bomb" || (prop == "Ball" && wanted.empty())) {
        // The most crowded spot: the piece with most others close to it.
        const Piece* best = nullptr;
        int most = -1;
        for (const Piece& piece : pieces) {
            int near = 0;
            for (const Piece& other : pieces) {
                if (&other != &piece && std::hypot(other.at.x - piece.at.x, other.at.z - piece.at.z) < 3.0f) ++near;
            }
            if (prop == "Ball") near = manager.IndexOf(piece.number);
            if (near > most) {
                most = near;
                best = &piece;
            }
        }
        if (best) wanted.push_back(best);
    }

    // Turns that bring a wanted piece onto the line, on the near side or the far one, the smallest clear one first.
    std::optional<float> bestTurn;
    float bestScore = 1e9f;
    for (const Piece* piece : wanted) {
        const float heading = headingOf(piece->at);
        const float radius = std::hypot(piece->at.x, piece->at.z);
        for (float side : {180.0f, 0.0f}) {
            // A piece by the axis is on the line already.
            const float turn = radius < 0.3f ? 0.0f : wrapDegrees((side - heading) * sense);
            if (std::fabs(turn) > 100.0f) continue;
            auto [first, distance] = firstHit(turn);
            (void)distance;
            const bool clear = first == piece || (first && prop.empty() && first->number == number);
            const float score = std::fabs(turn) + (clear ? 0.0f : 1000.0f);
            if (score < bestScore) {
                bestScore = score;
                bestTurn = turn;
            }
        }
    }
    if (bestTurn && bestScore < 1000.0f) return *bestTurn;

    // No clear line to a match: the line with the most room before the first block, a little at random among equals.
    float best = 0.0f;
    float room = -1.0f;
    const int offset = std::uniform_int_distribution<int>(0, 4)(random_);
    for (int step = -30; step <= 30; ++step) {
        const auto turn = static_cast<float>(step * 3 + offset - 2);
        auto [first, distance] = firstHit(turn);
        const float score = (first ? distance : 30.0f) - std::fabs(turn) * 0.01f;
        if (score > room) {
            room = score;
            best = turn;
        }
    }
    return best;
}

bool AutoplayBot::maybeArmProp(Zintar_GameManager& manager) {
    const double now = world_.clock().time();
    if (now < nextPropTime_ || manager.CurrentDaoju() || manager.isLaba) return false;
    if (!manager.canShoot || manager.getTargetScore || manager.LevelClearRunning() || !manager.ShootBlockReady())
        return false;
    Zintar_DaoJuPanel* bar = Zintar_DaoJuPanel::Instance;
    SceneObject* barObject = world_.find(kPropBar);
    if (!bar || !barObject || !barObject->activeInHierarchy()) return false;

    // Which prop the board calls for.
    int blocks = 0;
    std::map<std::string, int> byNumber;
    bool nearTarget = false;
    for (const auto& ref : manager.centerBlockList) {
        if (!ref) continue;
        ++blocks;
        ++byNumber[ref->MNUm()];
        if (manager.IndexOf(ref->MNUm()) == manager.targetIndex - 1) nearTarget = true;
    }
    int pairs = 0;
    for (const auto& [number, count] : byNumber) {
        if (number != Zintar_CenterBlockController::kBlack) pairs += count / 2;
    }
    const bool danger = Zintar_DeadArea::Instance && Zintar_DeadArea::Instance->isCountDown;
    std::vector<std::string> wanted;
    if (danger)
        wanted = {"LaBa", "Bomb"};
    else if (nearTarget)
        wanted = {"Ball"};
    else if (blocks >= 16)
        wanted = {"Bomb", "Magnet"};
    else if (pairs >= 3)
        wanted = {"Magnet"};
    if (wanted.empty()) return false;

    for (const std::string& name : wanted) {
        SceneObject* item = barObject->find(name);
        if (!item) continue;
        const std::vector<std::string> controls = {"DaoJuButton", name};
        SceneObject* control = pressable(*item, controls);
        if (!control) continue;
        if (bar->DaoJuNum(name) > 0) {
            nextPropTime_ = now + kPropPause;
            click(*control, Purpose::ArmProp);
            return true;
        }
        // Not owned: now and then, with coins to spare, the buy panel (when the game has one) sells one.
        if (now >= nextBuyTime_ && world_.find(kBuyPanel) && gold() >= kBuyReserve) {
            nextBuyTime_ = now + kBuyPause;
            click(*control, Purpose::ArmProp);
            return true;
        }
    }
    return false;
}

bool AutoplayBot::planShot(Zintar_GameManager& manager) {
    if (manager.getTargetScore || manager.LevelClearRunning()) return false;
    if (SceneObject* blocker = world_.find(kNotClick); blocker && blocker->activeInHierarchy()) return false;
    std::string prop;
    if (SceneObject* armed = manager.CurrentDaoju())
        prop = armed->name();
    else if (manager.isLaba)
        prop = "LaBa";
    // A release fires only with a ready block and no merge in its first half (a prop needs neither).
    if (prop.empty() && (!manager.canShoot || manager.isMerge || !manager.ShootBlockReady())) return false;

    SceneObject* control = world_.find(kShootControl);
    auto* ui = platform::UiSystem::of(world_);
    auto* input = world_.service<platform::Input>();
    if (!control || !control->activeInHierarchy() || !ui || !input) return false;
    auto* rotate = control->getComponent<Zintar_Rotate>();
    auto* layout = control->getComponent<platform::RectLayout>();
    if (!layout) return false;

    float turn = 0.0f;
    if (prop != "LaBa" && prop != "Magnet" && rotate) {
        const Zintar_ShootBlockController* shooter = manager.shootBlock.get();
        const std::string number =
            shooter ? shooter->object().getComponent<Zintar_CenterBlockController>()->MNUm() : std::string();
        turn = chooseTurn(manager, number, prop);
    }
    // The drag that moves the rotator's target angle there: its angle falls by "Mouse X" x xSpeed, and "Mouse X"
    // is the move in reference pixels over kPixelsPerAxisUnit.
    const float xSpeed = rotate ? std::max(0.01f, rotate->xSpeed) : 5.0f;
    wantedTarX_ = rotate ? rotate->rotX + turn : 0.0f;
    const float change = rotate ? wantedTarX_ - rotate->tarX : 0.0f;
    const Vec2 screen = ui->screenSize();
    float dx = -change * platform::Input::kPixelsPerAxisUnit * input->axisScale() / xSpeed;
    dx = std::clamp(dx, -screen.x * 0.9f, screen.x * 0.9f);

    // Down where the control takes the press, far enough from the edge for the whole drag.
    Vec2 start{screen.x * 0.5f - dx * 0.5f, screen.y * 0.45f};
    SceneObject* hit = ui->raycast(start);
    if (hit != control) {
        start = layout->screenCenter();
        if (ui->raycast(start) != control) return false;
    }
    actions_.clear();
    actions_.push_back({Step::Down, start});
    if (std::fabs(dx) >= 1.0f) {
        // The first move starts the drag; a small turn goes past and comes back.
        const float sign = dx > 0 ? 1.0f : -1.0f;
        float at = 0.0f;
        if (std::fabs(dx) < kFirstMovePixels) {
            at = sign * kFirstMovePixels;
            actions_.push_back({Step::Move, {start.x + at, start.y}});
        }
        while (std::fabs(dx - at) > 0.5f) {
            const float stepLength = std::clamp(dx - at, -kDragStepPixels, kDragStepPixels);
            at += stepLength;
            actions_.push_back({Step::Move, {start.x + at, start.y}});
        }
        actions_.push_back({Step::Correct, {start.x + dx, start.y}});
    }
    const Vec2 end = actions_.back().at;
    actions_.push_back({Step::Hold, end});
    actions_.push_back({Step::Up, end});
    next_ = 0;
    holdFrames_ = 0;
    purpose_ = Purpose::Shot;
    shotBlock_ = manager.shootBlock.get() ? &manager.shootBlock->object() : nullptr;
    armedProp_ = prop;
    spending_.clear();
    // The press fires the armed prop (or blows the horn) and takes one from the stock.
    if (!prop.empty()) {
        spending_[prop + "Num"] = 1;
        ++tally_.propsUsed;
    }
    continueGesture();
    return true;
}

} // namespace zintar::autoplay

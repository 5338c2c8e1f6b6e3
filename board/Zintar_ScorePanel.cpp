/*
 * Keeps the running score, best score and level progress, and mirrors each change into the store
 * at once, so a restart resumes from the last change. Merge points enter through one method, which
 * floats a text, adds to the total, lifts the best score and then feeds the level bar. A full bar
 * raises the level straight away and swaps the bar for the upgrade button. From then on points
 * still count for the score but not for the level, until CanLevel or SetLevel opens the bar again.
 */
#include "board/Zintar_ScorePanel.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_MusicManager.hpp"
#include "board/later_standins.hpp"
#include "platform/anim/skeleton_player.hpp"
#include "platform/core/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/resources/templates.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/tween/object_tweens.hpp"
#include "platform/tween/tween_manager.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "sdk/framework/PomeruSDK_StorageMgr.hpp"

namespace zintar {

namespace {

using pomeru::PomeruSDK_StorageMgr;

constexpr std::string_view kNowScoreKey = "Zintar_NowScore";
constexpr std::string_view kTopScoreKey = "Zintar_TopScore";
constexpr std::string_view kLevelKey = "Zintar_Level";
constexpr std::string_view kNowUpgradeScoreKey = "Zintar_NowUpgradeScore";
constexpr std::string_view kShowLevelKey = "Zintar_ShowLevel";
constexpr std::string_view kLevelGuidanceKey = "Zintar_LevelGuidance";

// How long the upgrade button's star burst runs before its idle loop takes over.
constexpr float kStarBurst = 1.933f;

PomeruSDK_StorageMgr& storage() {
    return PomeruSDK_StorageMgr::GetInstance();
}

// Null both when the path leads nowhere and when the object there lacks the component, so callers
// need one test.
template <typename T> T* componentAt(SceneObject& root, std::string_view path) {
    SceneObject* found = root.find(path);
    return found ? found->getComponent<T>() : nullptr;
}

void play(std::string_view sound) {
    if (Zintar_MusicManager* music = Zintar_MusicManager::Instance) music->PlaySound(sound);
}

} // namespace

void Zintar_ScorePanel::settings(SettingsVisitor& s) {
    s("LevelGuidance", LevelGuidance);
    s("UpgradePanel", UpgradePanel);
}

void Zintar_ScorePanel::describe(nlohmann::json& node) const {
    node["scoreCount"] = scoreCount;
    node["topScore"] = topScore;
    node["mLevel"] = mLevel;
    node["nowUpgradeScore"] = nowUpgradeScore;
    node["upgradeScore"] = upgradeScore;
    node["isAddLevel"] = isAddLevel;
    node["isShowLevel"] = isShowLevel;
    node["progress"] = Progress();
}

void Zintar_ScorePanel::onCreate() {
    Instance = this;
}

void Zintar_ScorePanel::onDestroy() {
    // A newer panel may have registered itself already; its entry must not be wiped by the old one
    // going away.
    if (Instance == this) Instance = nullptr;
}

void Zintar_ScorePanel::findChildren() {
    SceneObject& self = object();
    scoreCountText = componentAt<Text>(self, "ScoreCountText");
    level = self.find("Level");
    upgrade = self.find("Upgrade");
    progress = componentAt<Slider>(self, "Level");
    levelText = componentAt<Text>(self, "Level/LevelText");
    upgradeButton = componentAt<Button>(self, "Upgrade/UpgradeButton");
    upgradeButtonAnima = componentAt<SkeletonPlayer>(self, "Upgrade/UpgradeButtonAnima");
    upgradeAnima = componentAt<SkeletonPlayer>(self, "UpgradeAnima");
    fingerAnima02 = componentAt<SkeletonPlayer>(self, "FingerAnima02");
    if (!UpgradePanel) UpgradePanel = world().find(kUpgradePanelPath);
    for (auto [found, path] : {std::pair{static_cast<bool>(scoreCountText), "ScoreCountText"},
                               std::pair{static_cast<bool>(progress), "Level (a Slider)"},
                               std::pair{static_cast<bool>(levelText), "Level/LevelText"},
                               std::pair{static_cast<bool>(upgradeButton), "Upgrade/UpgradeButton"}}) {
        // These children are only reported, not required: the methods that use them test for null,
        // and the score is counted and stored without them.
        if (!found) log::warn("Zintar_ScorePanel: '{}' has no '{}'", self.path(), path);
    }
}

void Zintar_ScorePanel::onStart() {
    startOnce();
}

// Runs once, from whichever comes first, onStart or a merge. Points that came in before the stored
// values were read would otherwise be added to 0 and written over the saved score.
void Zintar_ScorePanel::startOnce() {
    if (started_) return;
    started_ = true;
    scoreTextPre = std::string(kScoreTextPath);
    // The children come before the stored values because the setters below write straight into the
    // labels.
    findChildren();

    PomeruSDK_StorageMgr& store = storage();
    topScore = store.GetInt(kTopScoreKey, 0);
    SetMLevel(store.GetInt(kLevelKey, 1));
    SetScoreCount(store.GetInt(kNowScoreKey, 0));

    isShowLevel = store.GetString(kShowLevelKey, "1") == "1";
    ShowLevel(isShowLevel);
    if (isShowLevel) {
        isAddLevel = true;
        // The level is already set here, as the requirement depends on it. At level 3 with 120
        // stored points the bar shows 120 / 300 = 0.4; with none it shows the minimum of 0.1.
        SetNowUpgradeScore(store.GetFloat(kNowUpgradeScoreKey, 0));
        upgradeScore = static_cast<float>(GetLevelScore(mLevel));
        setBar(std::max(kMinFill, nowUpgradeScore / upgradeScore));
    } else {
        // An upgrade was pending when the app closed.
        isAddLevel = false;
        // The level was raised when the bar filled, so the points start from 0 towards the next
        // one, and none are counted until the button's state is left.
        SetNowUpgradeScore(0);
        upgradeScore = static_cast<float>(GetLevelScore(mLevel));
        setBar(0);
    }

    if (Button* button = upgradeButton.get()) {
        // The listener belongs to the button, so it holds a reference it can test rather than a
        // bare `this`.
        Ref<Zintar_ScorePanel> self(this);
        button->onClick.add([self] {
            if (self) self->ClickUpgradeButton();
        });
    }
}

// Below 10 the need grows by 100 a level: 3 gives 300, 9 gives 900. From 10 on, the integer
// division makes steps of ten levels: 10 to 19 need 1000, 20 to 29 need 1500.
int Zintar_ScorePanel::GetLevelScore(int nowLevel) {
    if (nowLevel < 10) return nowLevel * 100;
    return nowLevel / 10 * 500 + 500;
}

void Zintar_ScorePanel::SetScoreCount(int value) {
    scoreCount = value;
    if (Text* text = scoreCountText.get()) text->setText(std::to_string(value));
    storage().SetInt(kNowScoreKey, value);
}

void Zintar_ScorePanel::SetMLevel(int value) {
    mLevel = value;
    SetLevelLabel(levelText.get(), value);
    storage().SetInt(kLevelKey, value);
}

void Zintar_ScorePanel::SetNowUpgradeScore(float value) {
    nowUpgradeScore = value;
    storage().SetFloat(kNowUpgradeScoreKey, value);
}

// Reads the slider, not the points, so a bar held at its minimum fill reports that minimum.
// Without a slider the result is 0.
float Zintar_ScorePanel::Progress() const {
    const Slider* bar = progress.get();
    return bar ? bar->value() : 0.0f;
}

void Zintar_ScorePanel::setBar(float value) {
    if (Slider* bar = progress.get()) bar->setValue(value);
}

// The block position is a world point. Without a main camera the text starts at the screen's
// origin, and the points are still counted.
void Zintar_ScorePanel::ShowMergeScore(int score, Vec3 blockPos) {
    startOnce();
    Vec2 screen{0, 0};
    if (Camera* camera = Camera::main(world())) {
        const Vec3 p = camera->worldToScreenPoint(blockPos);
        screen = {p.x, p.y};
    }
    floatScore(score, screen);

    SetScoreCount(scoreCount + score);
    // Only a strictly higher score is stored: with a best of 500, going from 480 to 510 makes 510
    // the new best, while reaching exactly 500 writes nothing.
    if (scoreCount > topScore) {
        topScore = scoreCount;
        storage().SetInt(kTopScoreKey, topScore);
    }
    SetLevelByScore(score);
}

void Zintar_ScorePanel::floatScore(int score, Vec2 screen) {
    auto* templates = world().service<Templates>();
    SceneObject* made =
        templates ? templates->instantiate(scoreTextPre, Vec3{screen.x, screen.y, 0}, Quat::identity(), &object())
                  : nullptr;
    if (!made) {
        log::warn("Zintar_ScorePanel: no floating score text '{}'", scoreTextPre);
        return;
    }
    // UI objects' world positions are screen pixels. The rect is placed first, so that the move is taken into its
    // anchored position rather than undone by the next layout pass.
    if (auto* rect = made->getComponent<RectLayout>()) rect->screenCenter();
    made->transform().setPosition({screen.x, screen.y, 0});
    if (auto* text = made->getComponentInChildren<Text>(true)) text->setText("+" + std::to_string(score));
    auto* tm = world().service<TweenManager>();
    if (!tm) {
        // The tween chain is what removes the text at its end, so without tweens it would stay on
        // screen for good.
        made->destroy();
        return;
    }
    Ref<SceneObject> floating(made);
    // Positions are in pixels but the rise is in canvas units, hence the scale: at 0.5 the text
    // climbs 75 pixels.
    const float rise = kFloatRise * made->transform().lossyScale().y;
    Sequence seq = tm->sequence();
    // Grow 0.1 s, shrink 0.1 s, hold 0.2 s, rise 0.3 s: the text is gone after about 0.7 s.
    seq.append(tweens::scale(*tm, *made, 1.5f, 0.1f));
    seq.append(tweens::scale(*tm, *made, 1.0f, 0.1f));
    seq.appendInterval(0.2f);
    seq.append(tweens::move(*tm, *made, tweens::Axis::Y, screen.y + rise, 0.3f).ease(Ease::Linear));
    seq.appendCallback([floating] {
        if (floating) floating->destroy();
    });
    seq.target(made, made->lifetime());
}

void Zintar_ScorePanel::SetLevelByScore(int score) {
    // While an upgrade is pending the points are not saved up for later; they are lost to the
    // level.
    if (!isAddLevel) return;
    SetNowUpgradeScore(nowUpgradeScore + static_cast<float>(score));
    // At level 1, which needs 100, 40 points plus 30 give 0.7 and only move the bar. Another 50
    // make 120, so the level becomes 2 and the need 200. A requirement of 0 counts as met, which
    // also avoids the division.
    const float x = upgradeScore > 0 ? nowUpgradeScore / upgradeScore : 1.0f;
    if (x < 1) {
        setBar(std::max(kMinFill, x));
        return;
    }
    // The new level is stored together with the button state before the player presses anything,
    // so closing the app now loses neither. The level must go up before the requirement is worked
    // out from it.
    isAddLevel = false;
    ShowLevel(false);
    SetMLevel(mLevel + 1);
    // Points beyond the requirement are dropped.
    SetNowUpgradeScore(0);
    upgradeScore = static_cast<float>(GetLevelScore(mLevel));
    setBar(0);

    play("upgrade_best_score");
    play("upgrade_tutorial_pop");

    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    // The pointing finger appears only on reaching level 2. The flag is set in the manager for
    // this session and in the store for later ones, so it is shown once.
    if (mLevel == 2 && manager && manager->showLevelGuidance == 0) {
        manager->showLevelGuidance = 1;
        storage().SetInt(kLevelGuidanceKey, 1);
        if (SkeletonPlayer* finger = fingerAnima02.get()) {
            finger->object().setActive(true);
            finger->setAnimation(0, "idle", true);
        }
    }
    showLevelUpBanner();
}

void Zintar_ScorePanel::showLevelUpBanner() {
    SkeletonPlayer* banner = upgradeAnima.get();
    if (!banner) return;
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    banner->object().setActive(true);
    banner->initialize(true);
    // Any language but "en", and a missing manager too, gets the "ch" skin.
    banner->setSkin(manager && manager->language == "en" ? "en" : "ch");
    // The clip does not loop, so its completion hides the banner; the reference covers a banner
    // destroyed while it plays.
    if (auto entry = banner->setAnimation(0, "animation", false)) {
        Ref<SceneObject> shown(&banner->object());
        entry->onComplete = [shown](TrackEntry&) {
            if (shown) shown->setActive(false);
        };
    }
}

// Switches only what is seen and stored. Whether points count is held in isAddLevel, which callers
// set themselves.
void Zintar_ScorePanel::ShowLevel(bool bl) {
    isShowLevel = bl;
    if (SceneObject* bar = level.get()) bar->setActive(bl);
    if (SceneObject* button = upgrade.get()) button->setActive(!bl);
    if (bl) {
        storage().SetString(kShowLevelKey, "1");
        // The level bonus of the next level-up is due again.
        storage().SetInt(kUpgradeCoinLevelKey, 0);
        return;
    }
    storage().SetString(kShowLevelKey, "0");
    if (SkeletonPlayer* anima = upgradeButtonAnima.get()) {
        anima->object().setActive(true);
        anima->setAnimation(0, "01-star", false);
        // The loop is queued behind the burst with the burst's length as its delay.
        anima->addAnimation(0, "02-daiji", true, kStarBurst);
    }
}

// The requirement is derived from the level, so it follows SetMLevel. The bar is truly empty here;
// the minimum fill returns with the first points.
void Zintar_ScorePanel::SetLevel(int num) {
    SetScoreCount(0);
    ShowLevel(true);
    SetMLevel(num);
    SetNowUpgradeScore(0);
    upgradeScore = static_cast<float>(GetLevelScore(mLevel));
    setBar(0);
    isAddLevel = true;
}

// Ends the pending upgrade. Level, points and requirement were already set when the bar filled, so
// only counting and the bar have to come back.
void Zintar_ScorePanel::CanLevel() {
    isAddLevel = true;
    ShowLevel(true);
}

void Zintar_ScorePanel::ClickUpgradeButton() {
    // The level passed is the one already reached: after filling the bar at level 1 the panel gets
    // 2.
    ShowUpgradePanel(UpgradePanel.get(), mLevel);
    if (SkeletonPlayer* finger = fingerAnima02.get()) finger->object().setActive(false);
}

} // namespace zintar

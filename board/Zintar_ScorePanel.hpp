// The play screen's score display: points with floating "+N" texts, the best score, and the player level's bar with
// the upgrade button that replaces it when the bar is full.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace platform {
class Button;
class SkeletonPlayer;
class Slider;
class Text;
} // namespace platform

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// At "Canvas/BG/ScorePanel", with the children "ScoreCountText", "Level" (a Slider, with "LevelText"),
// "Upgrade" (with "UpgradeButton" and "UpgradeButtonAnima"), "UpgradeAnima" and "FingerAnima02". Score, best score,
// level, bar and the bar-or-button state are kept in the store and survive a restart.
class Zintar_ScorePanel : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_ScorePanel";
    static constexpr std::string_view kScoreTextPath = "Zintar/UI/ScoreText";
    // How far a floating score text rises, in canvas units.
    static constexpr float kFloatRise = 150.0f;
    // The level-up reward screen, when the scene names none.
    static constexpr std::string_view kUpgradePanelPath = "Canvas/BG/UpgradePanel";
    // The level whose level-up bonus has been paid (0: none pending); written with the payment, cleared when the bar
    // comes back, so a reopening or a restart never pays one level-up twice.
    static constexpr std::string_view kUpgradeCoinLevelKey = "Zintar_UpgradeCoinLevel";
    // The smallest fill a started bar shows.
    static constexpr float kMinFill = 0.1f;

    // The one score panel, set when its object is created.
    static inline Zintar_ScorePanel* Instance = nullptr;

    std::string scoreTextPre;
    int scoreCount = 0;
    int topScore = 0;
    Ref<Text> scoreCountText;
    int mLevel = 1;
    Ref<SceneObject> upgrade;
    Ref<SceneObject> level;
    Ref<Button> upgradeButton;
    Ref<Slider> progress;
    Ref<Text> levelText;
    float upgradeScore = 0;
    float nowUpgradeScore = 0;
    bool isAddLevel = true;
    bool isShowLevel = true;
    Ref<SkeletonPlayer> upgradeAnima;
    Ref<SkeletonPlayer> upgradeButtonAnima;
    Ref<SkeletonPlayer> fingerAnima02;
    Ref<SceneObject> LevelGuidance;
    // The level-up reward screen (scene setting; found at kUpgradePanelPath when unset).
    Ref<SceneObject> UpgradePanel;

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    // Adds a merge's points with a floating "+N" at the screen point of `blockPos`.
    void ShowMergeScore(int score, Vec3 blockPos);
    // Fills the bar; a full bar raises the level and shows the upgrade button.
    void SetLevelByScore(int score);
    // Full reset: score 0, level `num`, empty bar. The best score stays.
    void SetLevel(int num);
    // The bar (true) or the upgrade button (false).
    void ShowLevel(bool bl);
    void CanLevel();
    void ClickUpgradeButton();
    // Points needed for level `nowLevel`.
    static int GetLevelScore(int nowLevel);

    int ScoreCount() const { return scoreCount; }
    void SetScoreCount(int value);
    int MLevel() const { return mLevel; }
    void SetMLevel(int value);
    float NowUpgradeScore() const { return nowUpgradeScore; }
    void SetNowUpgradeScore(float value);
    int TopScore() const { return topScore; }
    // The bar's value (0 to 1).
    float Progress() const;

private:
    // The start-up (children, stored keys, button); also run by the first merge's points if they come first.
    void startOnce();
    void findChildren();
    void setBar(float value);
    void showLevelUpBanner();
    // The text the floating score starts from, placed at `screen` (pixels).
    void floatScore(int score, Vec2 screen);

    bool started_ = false;
};

} // namespace zintar

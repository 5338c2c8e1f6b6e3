/*
 * Drives the settings screen of the running play scene with injected pointer taps and checks what
 * each control leaves behind: stored strings, toggle looks, the vibration and sound flags, and the
 * board after a restart. A test first calls startPlayScene(), then openSettings(), which clears
 * the target screen out of the way and sets panel_. Screens take time to pop open and shrink, so
 * time is stepped between a tap and the state it leads to.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/Zintar_DataSaveAndLoad.hpp"
#include "board/Zintar_ScorePanel.hpp"
#include "board/play_board_fixture.hpp"
#include "platform/device/device.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/toggle.hpp"
#include "screens/Zintar_MusicManager.hpp"
#include "screens/Zintar_PanelAnima.hpp"
#include "screens/Zintar_SettingPanel.hpp"
#include "sdk/framework/PomeruSDK_AudioMgr.hpp"

namespace {

using namespace board_test;

constexpr std::string_view kPanel = "Canvas/BG/SettingPanel";

class SettingsTest : public PlayBoardTest {
protected:
    // Opens the settings screen through its button, as a player does, and lets it pop open.
    void openSettings() {
        // When the target screen is up, it is closed through its own button first; 0.5 s is enough
        // for it to shrink away.
        if (find("Canvas/BG/TargetPanel")->activeSelf()) {
            seconds(0.7f); // popped open
            tap("Canvas/BG/TargetPanel/BG/ConfirmButton");
            seconds(0.5f);
        }
        tap("Canvas/BG/SettingButton");
        seconds(0.7f);
        // A failed ASSERT ends only this helper; the calling test goes on with panel_ unset or
        // stale.
        ASSERT_TRUE(find(kPanel)->activeInHierarchy());
        panel_ = find(kPanel)->getComponent<Zintar_SettingPanel>();
        ASSERT_NE(panel_, nullptr);
    }
    void tap(std::string_view path) {
        SceneObject* target = find(path);
        ASSERT_NE(target, nullptr) << path;
        // Aims at the centre of the target's rectangle and leaves it to the input system to find
        // what lies there, so a screen that takes no input is really tested.
        const Vec2 at = target->getComponent<RectLayout>()->screenCenter();
        auto& input = app_->world().require<Input>();
        input.injectPointerDown(at);
        // Press and release get a frame each, so the input system sees them as two separate steps.
        frames(1);
        input.injectPointerUp(at);
        frames(1);
    }
    Toggle& toggle(std::string_view name) {
        return *find(std::string(kPanel) + "/BG/" + std::string(name))->getComponent<Toggle>();
    }
    bool shows(std::string_view name, std::string_view look) {
        return find(std::string(kPanel) + "/BG/" + std::string(name) + "/" + std::string(look))->activeSelf();
    }
    int haptics() { return app_->world().require<Device>().hapticCount(); }
    // The default makes a key that was never written distinguishable from any value the game
    // stores.
    std::string stored(std::string_view key) { return store_->getString(key, "<none>"); }

    Zintar_SettingPanel* panel_ = nullptr;
};

TEST_F(SettingsTest, AFreshStoreHasBothSwitchesOnAndShakeVibrates) {
    startPlayScene();
    openSettings();
    EXPECT_TRUE(toggle("MusicToggle").isOn());
    EXPECT_TRUE(toggle("ShakeToggle").isOn());
    EXPECT_TRUE(shows("MusicToggle", "OpenImage"));
    EXPECT_FALSE(shows("MusicToggle", "CloseImage"));
    EXPECT_EQ(stored("Key_Sound"), "1");
    EXPECT_EQ(stored("Key_Vibrate"), "1");
    // Only the difference counts, as the taps before this may have vibrated too.
    const int before = haptics();
    Zintar_MusicManager::Instance->Shake();
    EXPECT_EQ(haptics(), before + 1);
}

TEST_F(SettingsTest, VibrationOffSilencesShakeAtOnceAndAfterTheNextLaunch) {
    startPlayScene();
    openSettings();
    tap(std::string(kPanel) + "/BG/ShakeToggle");
    EXPECT_FALSE(toggle("ShakeToggle").isOn());
    EXPECT_TRUE(shows("ShakeToggle", "CloseImage"));
    EXPECT_EQ(stored("Key_Vibrate"), "0");
    EXPECT_FALSE(Zintar_MusicManager::Instance->isShake);
    int before = haptics();
    // Goes through the board's own music object this time: the switch must silence that route as
    // well.
    Zintar_BoardMusic::Instance->Shake();
    EXPECT_EQ(haptics(), before);

    // A new start with the switch stored as off. The settings screen is not opened here, so the
    // flag can only come from the store.
    startPlayScene([](MemoryStore& store) { store.setString("Key_Vibrate", "0"); });
    EXPECT_FALSE(Zintar_MusicManager::Instance->IsShake()) << "read when it starts";
    before = haptics();
    Zintar_MusicManager::Instance->Shake();
    EXPECT_EQ(haptics(), before);
}

TEST_F(SettingsTest, TheSoundSwitchStoresItAndTheAudioManagerFollows) {
    startPlayScene();
    openSettings();
    tap(std::string(kPanel) + "/BG/MusicToggle");
    EXPECT_EQ(stored("Key_Sound"), "0");
    EXPECT_TRUE(shows("MusicToggle", "CloseImage"));
    EXPECT_FALSE(pomeru::PomeruSDK_AudioMgr::GetInstance()->soundStatueIsOn);
}

// A stored switch reads as typed storage reads booleans: only a true word or "1" is on.
TEST_F(SettingsTest, AStoredSwitchSetsTheToggleItsLookAndTheVibration) {
    struct Case {
        const char* stored;
        // "yes" is no true word and reads as off, while " True " is on despite its capital and the
        // spaces around it.
        bool on;
    } cases[] = {{"0", false}, {"yes", false}, {"", false}, {"1", true}, {" True ", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored '") + c.stored + "'");
        startPlayScene([&](MemoryStore& store) { store.setString("Key_Vibrate", c.stored); });
        EXPECT_EQ(Zintar_MusicManager::Instance->isShake, c.on);
        openSettings();
        EXPECT_EQ(toggle("ShakeToggle").isOn(), c.on);
        EXPECT_EQ(shows("ShakeToggle", "OpenImage"), c.on);
        EXPECT_EQ(shows("ShakeToggle", "CloseImage"), !c.on);
        // Checked again after opening, because setting the toggle to the stored value must not
        // flip the vibration flag.
        EXPECT_EQ(Zintar_MusicManager::Instance->isShake, c.on);
    }
}

TEST_F(SettingsTest, RestartClosesTheScreenAndStartsOverFromTheFirstTarget) {
    startPlayScene();
    seconds(0.7f);
    tap("Canvas/BG/TargetPanel/BG/ConfirmButton");
    // Gives the opening layout time to appear, so that the numbers in play are there to be
    // cleared.
    seconds(3);
    ASSERT_FALSE(find("Canvas/BG/TargetPanel")->activeSelf());
    // Clear count, level and save are all moved off their starting values; otherwise the checks
    // after the restart would pass even if nothing had been reset.
    manager_->SetTongGuanNum(4);
    Zintar_ScorePanel::Instance->SetLevel(6);
    store_->setString(Zintar_DataSaveAndLoad::kStoreKey, "{}");
    ASSERT_FALSE(numbersInPlay().empty());

    openSettings();
    tap(std::string(kPanel) + "/BG/ReworkButton");
    // Long enough for the settings screen to finish shrinking, since it stays active until then.
    seconds(0.4f);
    EXPECT_FALSE(find(kPanel)->activeSelf()) << "it shrinks away";
    EXPECT_TRUE(numbersInPlay().empty());
    EXPECT_EQ(manager_->TongGuanNum(), 0);
    EXPECT_EQ(Zintar_ScorePanel::Instance->mLevel, 1);
    EXPECT_EQ(manager_->TargetIndex(), manager_->FirstTargetIndex);
    EXPECT_FALSE(store_->hasKey(Zintar_DataSaveAndLoad::kStoreKey)) << "a kill now starts as a first start does";
    EXPECT_TRUE(find("Canvas/BG/TargetPanel")->activeInHierarchy());
}

// A second tap on the target screen's button while it shrinks away starts no second board.
TEST_F(SettingsTest, APanelOnItsWayOutTakesNoSecondTap) {
    startPlayScene();
    seconds(0.7f);
    tap("Canvas/BG/TargetPanel/BG/ConfirmButton");
    // The first tap took only two frames, so the screen is still shrinking and its button is still
    // there to be hit.
    tap("Canvas/BG/TargetPanel/BG/ConfirmButton");
    seconds(0.4f);
    EXPECT_FALSE(find("Canvas/BG/TargetPanel")->activeSelf());
    // One opening layout puts four or five numbers on the board; a second start would push the
    // count above five.
    EXPECT_GE(numbersInPlay().size(), 4u);
    EXPECT_LE(numbersInPlay().size(), 5u) << "one opening layout";
}

TEST_F(SettingsTest, TheCloseButtonShrinksTheScreenAway) {
    startPlayScene();
    openSettings();
    tap(std::string(kPanel) + "/BG/CloseButton");
    // Only the two frames of the tap have passed, so a screen that vanished at once would fail
    // here.
    EXPECT_TRUE(find(kPanel)->activeSelf()) << "still shrinking";
    seconds(0.35f);
    EXPECT_FALSE(find(kPanel)->activeSelf());
}

} // namespace

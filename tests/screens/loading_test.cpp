/*
 * Runs the whole program headless with a scripted host and an in-memory store to check
 * localisation, the loading scene and its handover to the play scene. Each test writes any
 * replacement scenes and sets up the host first, then launches and steps frames of a fixed length,
 * so game time follows from the number of frames and not from the machine's speed. The handover is
 * found by watching the current scene's name. Two localisation tests need no program and call the
 * language functions directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/engine_assembly.hpp"
#include "platform/core/log.hpp"
#include "platform/host/scripted_host.hpp"
#include "platform/storage/memory_store.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "screens/Zintar_Loading.hpp"
#include "screens/Zintar_i18nMgr.hpp"
#include "screens/game_assembly.hpp"
#include "sdk/services/PomeruSDK_CommonInit.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
using zintar::Zintar_i18nMgr;

namespace {

// The shipped assets (and the generated pictures) behind a folder of the test's own, which wins.
class GameAppTest : public ::testing::Test {
protected:
    // Builds and starts the program. hostSetup_ and files in extra_ must be in place before this
    // call, because the host is handed over and the first scene requested here.
    void launch(std::string scene, float frameTime = 1.0f / 60.0f, std::string language = "en") {
        AppOptions options;
        options.headless = true;
        options.seed = 3;
        options.scene = std::move(scene);
        options.language = std::move(language);
        options.frameTime = frameTime;
        options.assetRoots = {extra_.path(), ZINTAR_ASSETS_DIR, ZINTAR_GENERATED_ASSETS_DIR};
        EngineParts parts = zintar::gameParts();
        parts.store = std::make_unique<MemoryStore>();
        auto host = std::make_unique<ScriptedHost>();
        if (hostSetup_) hostSetup_(*host);
        parts.host = std::move(host);
        app_ = assembleApplication(options, std::move(parts));
        ASSERT_TRUE(app_->start());
    }
    // Ends the program while the fixture's other members, the temporary asset folder among them,
    // still exist.
    void TearDown() override { app_.reset(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app_->frame(app_->options().frameTime);
    }
    SceneObject* find(std::string_view path) const { return app_->world().find(path); }
    double now() const { return app_->world().clock().time(); }
    // Game time at which the play scene took over (frames until it does, at most `limit` seconds).
    double handover(double limit = 8) {
        while (app_->templates().currentScene() != "Zintar_Game" && now() < limit && !app_->quitRequested()) frames(1);
        // -1 stands for no handover, whether the time ran out or the program asked to quit, so
        // callers must check for it before using the time.
        return app_->templates().currentScene() == "Zintar_Game" ? now() : -1;
    }

    testing_support::TempDir extra_;
    std::unique_ptr<Application> app_;
    // Programs the scripted host before the program starts.
    std::function<void(ScriptedHost&)> hostSetup_;
};

TEST(LocalisationTest, LanguageComesFromTheSystemLanguageName) {
    // The three Chinese names share one code; Japanese stands for a language without its own texts
    // and gets English.
    for (auto [system, code] : std::vector<std::pair<const char*, const char*>>{{"ChineseTraditional", "zh"},
                                                                                {"ChineseSimplified", "zh"},
                                                                                {"Chinese", "zh"},
                                                                                {"Japanese", "en"},
                                                                                {"English", "en"}}) {
        EXPECT_EQ(Zintar_i18nMgr::languageFor(system), code) << system;
    }
}

TEST(LocalisationTest, ParametersFillTheirOwnPlaceholdersUpToTheFirstEmptyOne) {
    const std::vector<std::string> eleven{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};
    struct Case {
        const char* text;
        std::vector<std::string> para;
        const char* expected;
    };
    // An empty parameter ends the filling, so its placeholder stays visible: {"x", ""} turns "#0
    // and #1" into "x and #1". With eleven parameters "#10" must become "k", not "#1" followed by
    // a zero, which would give "b0". A placeholder used twice is filled twice.
    for (const Case& c :
         {Case{"Lv#0", {"12", ""}, "Lv12"}, Case{"Lv#0", {"", ""}, "Lv#0"}, Case{"#0 and #1", {"x", ""}, "x and #1"},
          Case{"#1-#10-#1", eleven, "b-k-b"}, Case{"#0#0", {"ab"}, "abab"}}) {
        EXPECT_EQ(Zintar_i18nMgr::fill(c.text, c.para), c.expected) << c.text;
    }
}

TEST_F(GameAppTest, LabelsAndPicturesFollowTheLanguageAndSkipDestroyedOnes) {
    extra_.write("Scenes/I18n.json", R"({"name": "I18n", "children": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Level", "components": [{"type": "RectLayout"}, {"type": "Text"},
          {"type": "Zintar_i18nLabel", "i8n_string": "level", "i18n_params": ["12", ""]}]},
        {"name": "Missing", "components": [{"type": "RectLayout"}, {"type": "Text"},
          {"type": "Zintar_i18nLabel", "i8n_string": "nokey"}]},
        {"name": "Logo", "components": [{"type": "RectLayout", "sizeDelta": [10, 10]}, {"type": "Image"},
          {"type": "Zintar_i18nSprite", "i8n_string": "logo_zem"}]}
      ]}]})");
    launch("I18n");
    frames(1);
    EXPECT_EQ(Zintar_i18nMgr::language, "en");
    EXPECT_EQ(find("Canvas/Level")->getComponent<Text>()->text(), "Lv12");
    // A label whose key is not in the table shows the key itself, while getString further down
    // returns an empty string for the same key.
    EXPECT_EQ(find("Canvas/Missing")->getComponent<Text>()->text(), "nokey");
    auto* logo = find("Canvas/Logo")->getComponent<Image>();
    EXPECT_EQ(logo->sprite(), "Zintar/i18n/res/sprite/en/logo_zem");
    // The generated picture's own size, read headless.
    EXPECT_EQ(find("Canvas/Logo")->getComponent<RectLayout>()->rect().size(), (Vec2{560, 180}));

    // Switched off and on again: registered once.
    find("Canvas/Logo")->setActive(false);
    find("Canvas/Logo")->setActive(true);
    // Being switched on must not add the sprite a second time, or the list would grow with every
    // showing.
    EXPECT_EQ(Zintar_i18nMgr::spriteArr.size(), 1u);

    // The frame after destroy lets the removal finish. Changing the language then walks the
    // registered labels and must not touch the destroyed one; of the two, "Level" remains.
    find("Canvas/Missing")->destroy();
    frames(1);
    Zintar_i18nMgr::setLanguage("zh");
    EXPECT_EQ(find("Canvas/Level")->getComponent<Text>()->text(), "等级12");
    EXPECT_EQ(logo->sprite(), "Zintar/i18n/res/sprite/zh/logo_zem");
    EXPECT_EQ(Zintar_i18nMgr::labelArr.size(), 1u);
    EXPECT_EQ(Zintar_i18nMgr::getString("au"), "弹力球");
    EXPECT_EQ(Zintar_i18nMgr::getString("nokey"), "");
}

TEST_F(GameAppTest, PublicationNumberShowsOverTheLoadingSceneAndGoesWithIt) {
    // Set before launch, which passes the host to this function. Other keys get an empty string or
    // -1.
    hostSetup_ = [](ScriptedHost& host) {
        host.computes("getStringValue", [](const std::vector<HostValue>& args) -> HostValue {
            return std::get<std::string>(args.at(0)) == "isbn" ? std::string("新广出审[2026]1号~ISBN 978-7") : "";
        });
        host.computes("getValue2", [](const std::vector<HostValue>& args) -> HostValue {
            return std::get<std::string>(args.at(0)) == "AgeAppropriate" ? 3 : -1;
        });
    };
    launch("Zintar_Loading");
    frames(2);
    SceneObject* text = find("Canvas/BG/isbn/mask/Text");
    ASSERT_NE(text, nullptr);
    // The "~" in the host's answer is shown as a line break.
    EXPECT_EQ(text->getComponent<Text>()->text(), "新广出审[2026]1号\nISBN 978-7");
    // A handover that did not happen gives -1 and stops the test here, before it looks for things
    // in the play scene.
    ASSERT_GT(handover(), 0);
    frames(2);
    EXPECT_EQ(find("Canvas/BG/isbn"), nullptr) << "gone with the loading scene";
    // The play scene's controller puts the 16+ badge on "Canvas/BG/age".
    SceneObject* badge = find("Canvas/BG/age/pomeru_shiling");
    ASSERT_NE(badge, nullptr);
    // The host's answer 3 for "AgeAppropriate" selects the 16+ picture.
    EXPECT_EQ(badge->getComponent<Image>()->sprite(), "PomeruSDK/image/ageAppropriate/age16");
}

TEST_F(GameAppTest, LoadingSceneHandsOverAfterItsFillAndNeverBeforeTwoSeconds) {
    launch("Zintar_Loading");
    EXPECT_FALSE(pomeru::PomeruSDK_CommonInit::isInitOver);
    // Starting the program leaves the SDK's start-up unfinished in this scene; the first frame
    // completes it.
    frames(1);
    EXPECT_TRUE(pomeru::PomeruSDK_CommonInit::isInitOver);
    EXPECT_EQ(find("Canvas/BG/Tip")->getComponent<Text>()->text(), "Loading…");
    EXPECT_EQ(find("Canvas/BG/Logo")->getComponent<Image>()->sprite(), "Zintar/i18n/res/sprite/en/logo_zem");
    // With the frame above this makes 61 frames, just over one second, so the bar must be neither
    // empty nor full.
    frames(60);
    auto* bar = find("Canvas/BG/Bar/Fill")->getComponent<RectLayout>();
    EXPECT_GT(bar->rect().size().x, 0.0f);
    EXPECT_LT(bar->rect().size().x, zintar::Zintar_Loading::kBarWidth);
    const double at = handover();
    // The small allowance covers rounding when many frame times are added up.
    EXPECT_GE(at, 2.3 - 1e-3);
    EXPECT_LT(at, 2.4);
    EXPECT_NE(find("Canvas/BG/coinPanel"), nullptr);
}

TEST_F(GameAppTest, BarCreptFullEarlyStillWaitsForTwoSeconds) {
    // At 600 frames a second the creeping bar fills in well under 2 s.
    launch("Zintar_Loading", 1.0f / 600.0f);
    while (now() < 1.5) frames(1);
    auto* loading = find("Canvas/BG")->getComponent<zintar::Zintar_Loading>();
    ASSERT_NE(loading, nullptr);
    // The bar is already full at 1.5 s, yet the loading scene is still current: a full bar alone
    // does not hand over.
    EXPECT_TRUE(loading->entered);
    EXPECT_EQ(app_->templates().currentScene(), "Zintar_Loading");
    // The same 2.3 s as at 60 frames a second, so the wait is measured in time, not in frames.
    EXPECT_GE(handover(), 2.3 - 1e-3);
}

TEST_F(GameAppTest, PlaySceneBuiltLateTakesOverOnceBuilt) {
    std::string roots;
    // Makes 240 root objects, R0 to R239, with a comma before each but the first.
    for (int i = 0; i < 240; ++i) roots += std::string(i ? "," : "") + R"({"name": "R)" + std::to_string(i) + R"("})";
    extra_.write("Scenes/Zintar_Game.json", R"({"name": "Zintar_Game", "children": [)" + roots + "]}");
    launch("Zintar_Loading");
    // Possible only after launch, which creates the application, and needed before the first
    // frame. At one object a frame, 240 objects take 240 / 60 = 4 s, well past the usual 2.3 s.
    app_->templates().setSceneObjectsPerFrame(1);
    const double at = handover();
    EXPECT_GE(at, 240.0 / 60.0);
    // The last root being there shows that the scene was complete when it took over.
    EXPECT_NE(find("R239"), nullptr);
}

TEST_F(GameAppTest, PlaySceneThatCannotLoadEndsTheProgramWithExitCodeOne) {
    extra_.write("Scenes/Zintar_Game.json", "{ not json");
    launch("Zintar_Loading");
    // -1 alone could also mean that three seconds went by; the quit request and exit code below
    // tell the failure apart.
    EXPECT_EQ(handover(3), -1);
    EXPECT_TRUE(app_->quitRequested());
    EXPECT_EQ(app_->exitCode(), 1);
}

// No frame is run, so start() itself must have completed the start-up, whereas starting in the
// loading scene leaves the flag false until the first frame.
TEST_F(GameAppTest, StartedInThePlaySceneTheStartUpRunsFirst) {
    launch("Zintar_Game");
    EXPECT_TRUE(pomeru::PomeruSDK_CommonInit::isInitOver);
}

} // namespace

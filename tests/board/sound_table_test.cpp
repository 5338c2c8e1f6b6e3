/*
 * Checks the table of sound effects by itself and then in the running game. The first tests
 * compare the entries with the expected settings and look for a generated clip file for each name.
 * The fixture then starts the game headless with an in-memory store, and its tests play sounds by
 * name and count the sources the audio manager holds for them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "board/Zintar_SoundTable.hpp"
#include "platform/app/application.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/host/scripted_host.hpp"
#include "platform/storage/memory_store.hpp"
#include "screens/Zintar_MusicManager.hpp"
#include "screens/game_assembly.hpp"
#include "sdk/framework/PomeruSDK_AudioMgr.hpp"

using namespace platform;
using namespace zintar;
using pomeru::PomeruSDK_AudioMgr;

namespace {

TEST(GameSoundTable, HoldsTheFortyOneEffectsWithTheirExceptions) {
    const pomeru::PomeruSDK_AudioTable table = GameSoundTable();
    ASSERT_EQ(table.Count(), 41u);
    EXPECT_EQ(table.begin()->first, "click");
    // The table keeps an order that can be walked from either end, so its first and last names are
    // fixed here along with the count.
    EXPECT_EQ((table.end() - 1)->first, "upgrade_tutorial_pop");
    struct Exception {
        float vol;
        float intervalTime;
    };
    const std::map<std::string, Exception> exceptions{
        {"explosion", {1, 0.5f}}, {"coin_UIGet", {1, 0.075f}}, {"upgrade_tutorial_pop", {0.3f, 0}}};
    for (const auto& [name, info] : table) {
        auto it = exceptions.find(name);
        // A name missing from the map is expected at full volume with no interval, so only entries
        // that differ need listing.
        const Exception want = it == exceptions.end() ? Exception{1, 0} : it->second;
        EXPECT_FLOAT_EQ(info.vol, want.vol) << name;
        EXPECT_FLOAT_EQ(info.intervalTime, want.intervalTime) << name;
        EXPECT_FALSE(info.isLoop || info.isMus || info.isBgTakeTurns || info.isAsyn) << name;
        EXPECT_TRUE(info.ABName.empty() && info.dirName.empty() && !info.clip) << name;
    }
    for (int i = 1; i <= 15; ++i) EXPECT_TRUE(table.ContainsKey("collect_" + std::to_string(i)));
    EXPECT_FALSE(table.ContainsKey("bg")) << "the game has no background music";
}

// Every clip the table names is made by the build where the audio manager loads it.
TEST(GameSoundTable, EveryClipIsGenerated) {
    for (const auto& [name, info] : GameSoundTable()) {
        const std::filesystem::path file =
            std::filesystem::path(ZINTAR_GENERATED_ASSETS_DIR) / "Zintar" / "audio" / (name + ".wav");
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
}

// The game as the program starts it, with the generated clips.
class GameAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppOptions options;
        options.headless = true;
        options.seed = 3;
        options.scene = "Zintar_Game";
        EngineParts parts = gameParts();
        parts.store = std::make_unique<MemoryStore>();
        parts.host = std::make_unique<ScriptedHost>();
        app_ = assembleApplication(options, std::move(parts));
        ASSERT_TRUE(app_->start());
        app_->frame(kFrame);
        audio_ = PomeruSDK_AudioMgr::GetInstance();
        ASSERT_NE(audio_, nullptr);
    }
    void TearDown() override { app_.reset(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app_->frame(kFrame);
    }
    // Counts the entries whose source exists and carries the named clip; entries without a source
    // are skipped.
    int sources(std::string_view name) const {
        int n = 0;
        for (auto& p : audio_->audioList)
            if (p.source && PomeruSDK_AudioMgr::clipName(*p.source) == name) ++n;
        return n;
    }

    static constexpr float kFrame = 1.0f / 60.0f;
    std::unique_ptr<Application> app_;
    PomeruSDK_AudioMgr* audio_ = nullptr;
};

TEST_F(GameAudioTest, StartUpHandsTheTableToTheAudioManager) {
    EXPECT_TRUE(audio_->isInit);
    EXPECT_EQ(audio_->audioInfo.Count(), 41u);
    EXPECT_TRUE(audio_->audioList.empty()) << "no music starts";
}

TEST_F(GameAudioTest, TheIntervalRuleHoldsAfterStartUp) {
    audio_->PlayAudio("coin_UIGet");
    frames(3); // 0.05 s
    audio_->PlayAudio("coin_UIGet");
    EXPECT_EQ(sources("coin_UIGet"), 1);
    audio_->PlayAudio("explosion");
    frames(24); // 0.4 s
    audio_->PlayAudio("explosion");
    EXPECT_EQ(sources("explosion"), 1);
}

TEST_F(GameAudioTest, ThePlayCodesSoundsGoThroughTheAudioManager) {
    ASSERT_NE(Zintar_MusicManager::Instance, nullptr);
    Zintar_MusicManager::Instance->PlaySound("shoot");
    ASSERT_EQ(sources("shoot"), 1);
    // The list is empty after start-up, so its front entry is the sound just played.
    AudioSource* source = audio_->audioList.front().source.get();
    EXPECT_EQ(source->clip()->path(), "Zintar/audio/shoot");
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->object().persistent());
}

} // namespace

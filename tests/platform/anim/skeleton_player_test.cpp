/*
 * Tests the skeleton player: tracks with a current animation and a queue behind it, completion
 * callbacks, and skins. The fixture defines three animations by duration and keeps a journal of
 * completions stamped with the game time, so one comparison covers which callbacks ran, when and
 * in what order. The last two tests build the player from template settings and check what
 * initialize() restores and what writing the settings leaves alone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "anim_fixture.hpp"
#include "platform/anim/anim_components.hpp"
#include "platform/anim/skeleton_player.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/settings_json.hpp"
#include "platform/scene/template_builder.hpp"

using namespace platform;

namespace {

struct SkeletonTest : anim_test::AnimWorld {
    SceneObject& cat = world.createObject("cat");
    SkeletonPlayer& player = cat.addComponent<SkeletonPlayer>();
    std::vector<std::string> journal;

    SkeletonTest() {
        player.defineAnimation("idle", 1.0f);
        player.defineAnimation("jump", 1.0f);
        player.defineAnimation("land", 0.5f);
        player.setOnComplete([this](TrackEntry& e) { journal.push_back(e.animation() + ":player@" + now()); });
    }
    // Cuts the time to four characters, so 1.25 s becomes "1.25"; two decimals are kept for times
    // below ten seconds.
    std::string now() const { return std::to_string(world.clock().time()).substr(0, 4); }
    // Advances game time in steps of `step` until `seconds` have passed.
    void run(float seconds, float step) {
        for (float t = 0.0f; t < seconds; t += step) frame(step);
    }
    // Returns nothing because ASSERT_NE needs a void function; on a null entry it leaves before
    // the callback is set.
    void recordEntry(const std::shared_ptr<TrackEntry>& entry) {
        ASSERT_NE(entry, nullptr);
        entry->onComplete = [this](TrackEntry& e) { journal.push_back(e.animation() + ":entry@" + now()); };
    }
};

// The delay counts from the end of the previous entry: jump ends at 1.0, land starts at 1.5 and
// ends at 2.0. In the journal the entry's own callback comes before the player's.
TEST_F(SkeletonTest, QueuedEntryStartsAfterThePreviousEndsPlusItsDelay) {
    recordEntry(player.setAnimation(0, "jump", false));
    auto land = player.addAnimation(0, "land", false, 0.5f);
    recordEntry(land);
    EXPECT_FALSE(land->started());

    run(1.25f, 0.25f);
    EXPECT_EQ(player.currentAnimation(), "jump") << "a complete entry holds until the next starts";
    EXPECT_TRUE(player.current()->complete());
    EXPECT_FALSE(land->started());
    run(0.25f, 0.25f);
    EXPECT_EQ(player.currentAnimation(), "land");
    EXPECT_FLOAT_EQ(player.animationTime(), 0.0f);
    run(0.5f, 0.25f);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"jump:entry@1.00", "jump:player@1.00", "land:entry@2.00", "land:player@2.00"}));
}

// 1.0 s of jump, 0.25 s of delay and 0.5 s of land use up the 1.75 s exactly, so idle starts at
// zero. The clock has already moved on when the callbacks run, so they all carry the stamp 1.75.
TEST_F(SkeletonTest, OneLongUpdateCarriesTheRestOfTheTimeIntoTheNextEntry) {
    player.setAnimation(0, "jump", false);
    recordEntry(player.addAnimation(0, "land", false, 0.25f));
    player.addAnimation(0, "idle", true, 0.0f);
    frame(1.75f);
    EXPECT_EQ(player.currentAnimation(), "idle");
    EXPECT_NEAR(player.animationTime(), 0.0f, 1e-5f);
    frame(0.5f);
    EXPECT_NEAR(player.animationTime(), 0.5f, 1e-5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"jump:player@1.75", "land:entry@1.75", "land:player@1.75"}));
}

// After 10.25 s the one-second loop stands at 0.25. Even with no delay the queued jump waits for
// the cycle to finish: at 0.75 idle is still playing, and a quarter second later jump takes over.
TEST_F(SkeletonTest, LoopNeverCompletesAndGivesWayAtTheEndOfItsCycle) {
    recordEntry(player.setAnimation(0, "idle", true));
    run(10.25f, 0.25f);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(player.current()->complete());
    EXPECT_NEAR(player.animationTime(), 0.25f, 1e-4f);

    player.addAnimation(0, "jump", false, 0.0f);
    run(0.5f, 0.25f);
    EXPECT_EQ(player.currentAnimation(), "idle") << "the cycle in progress finishes first";
    run(0.25f, 0.25f);
    EXPECT_EQ(player.currentAnimation(), "jump");
    EXPECT_TRUE(journal.empty()) << "a loop that gives way does not complete";
}

// Using track 2 makes the count 3, as the empty tracks below it are counted.
TEST_F(SkeletonTest, AddOnAnIdleTrackWaitsItsDelayFromNow) {
    auto entry = player.addAnimation(2, "land", false, 0.5f);
    EXPECT_EQ(player.trackCount(), 3);
    run(0.25f, 0.25f);
    EXPECT_EQ(player.currentAnimation(2), "");
    run(0.25f, 0.25f);
    EXPECT_EQ(player.currentAnimation(2), "land");
    EXPECT_EQ(player.currentAnimation(0), "") << "other tracks stay empty";
}

// At time scale 2 the one-second idle completes after 0.5 s of game time. The further second would
// be long enough for land to appear if it were still queued.
TEST_F(SkeletonTest, SetAnimationReplacesTheQueueAndTimeScaleApplies) {
    player.setAnimation(0, "jump", false);
    player.addAnimation(0, "land", false, 0.0f);
    player.setAnimation(0, "idle", false);
    player.setTimeScale(2.0f);
    run(0.5f, 0.25f);
    EXPECT_EQ(journal, (std::vector<std::string>{"idle:player@0.50"}));
    run(1.0f, 0.25f);
    EXPECT_EQ(player.currentAnimation(), "idle") << "the queued land went with the replaced entry";
}

// Each callback replaces or removes the very entry that is being updated. The player's callback
// must still run for that entry afterwards, so the journal has two lines although the tracks were
// cleared.
TEST_F(SkeletonTest, CallbacksMayRearrangeTracksWhileTheyRun) {
    auto first = player.setAnimation(0, "land", false);
    first->onComplete = [this](TrackEntry&) { player.setAnimation(0, "jump", false); };
    player.setAnimation(1, "land", false)->onComplete = [this](TrackEntry&) { player.clearTracks(); };
    frame(0.75f);
    EXPECT_EQ(player.trackCount(), 0) << "track 1 cleared everything after track 0 moved on";
    EXPECT_EQ(journal, (std::vector<std::string>{"land:player@0.75", "land:player@0.75"}));

    player.setAnimation(0, "land", false)->onComplete = [this](TrackEntry&) { player.initialize(true); };
    frame(0.5f);
    EXPECT_EQ(player.trackCount(), 0);
}

// Four refused calls give four log lines, and neither the playing entry nor the track count
// changes.
TEST_F(SkeletonTest, RefusesUnknownNamesAndTracks) {
    player.setAnimation(0, "idle", true);
    log::clearRecent();
    EXPECT_EQ(player.setAnimation(0, "fly", false), nullptr);
    EXPECT_EQ(player.addAnimation(-1, "idle", false), nullptr);
    EXPECT_EQ(player.setAnimation(SkeletonPlayer::kMaxTracks, "idle", false), nullptr);
    EXPECT_FALSE(player.setSkin("ghost"));
    EXPECT_EQ(log::recent(10).size(), 4u);
    EXPECT_EQ(player.currentAnimation(), "idle");
    EXPECT_EQ(player.trackCount(), 1);
}

// The settings include a duration that is not a number, which is dropped, and a skin that has only
// a label. That skin can still be chosen; its sprite is then empty.
TEST(SkeletonSettingsTest, InitializeClearsTracksAndReappliesTheSkin) {
    World world;
    AnimationSystem system{world};
    ComponentRegistry registry;
    addAnimComponents(registry);
    TemplateBuilder builder(world, registry, [](std::string_view) { return nullptr; });
    auto tree = builder.build(nlohmann::json::parse(R"({"name": "Cat", "components": [{"type": "SkeletonPlayer",
        "skins": ["red=Zintar/Sprites/CatRed", "blue=Zintar/Sprites/CatBlue"],
        "skinLabels": ["blue=Blue", "plain=Plain"],
        "animations": ["idle=1.5", "wave=0.5", "bad=x"], "skin": "red", "animation": "idle", "loop": true}]})"),
                              "test");
    ASSERT_NE(tree, nullptr);
    auto& player = *world.adopt(std::move(tree)).getComponent<SkeletonPlayer>();

    EXPECT_EQ(player.skin(), "red");
    EXPECT_EQ(player.skinSprite(), "Zintar/Sprites/CatRed");
    EXPECT_EQ(player.currentAnimation(), "idle");
    EXPECT_TRUE(player.current()->loop());
    EXPECT_FLOAT_EQ(player.animationDuration("idle").value_or(0), 1.5f);
    EXPECT_FALSE(player.animationDuration("bad").has_value());

    ASSERT_TRUE(player.setSkin("plain"));
    EXPECT_EQ(player.skinSprite(), "");
    EXPECT_EQ(player.skinLabel(), "Plain");
    player.setSkin("blue");
    player.setAnimation(1, "wave", false);
    // Moves idle off zero, so that the zero after the forced initialize shows a real restart.
    system.onAnimate(0.25f);

    player.initialize(false);
    EXPECT_EQ(player.skin(), "blue") << "already initialised";
    // Forcing it drops track 1 and goes back to the skin and animation named in the settings.
    player.initialize(true);
    EXPECT_EQ(player.skin(), "red");
    EXPECT_EQ(player.trackCount(), 1);
    EXPECT_EQ(player.currentAnimation(), "idle");
    EXPECT_FLOAT_EQ(player.animationTime(), 0.0f);
}

// The writer gives back the skin entries as the template had them, while the live player keeps the
// sprite and duration that code put in their place.
TEST(SkeletonSettingsTest, WritingTheSettingsKeepsWhatCodeChanged) {
    World world;
    AnimationSystem system{world};
    ComponentRegistry registry;
    addAnimComponents(registry);
    TemplateBuilder builder(world, registry, [](std::string_view) { return nullptr; });
    auto tree = builder.build(nlohmann::json::parse(R"({"name": "Cat", "components": [{"type": "SkeletonPlayer",
        "skins": ["red=Zintar/Sprites/CatRed"], "animations": ["idle=1.5"], "skin": "red"}]})"),
                              "test");
    ASSERT_NE(tree, nullptr);
    auto& player = *world.adopt(std::move(tree)).getComponent<SkeletonPlayer>();
    player.addSkin("red", {"Zintar/Sprites/CatRedder", ""});
    player.defineAnimation("idle", 3.0f);

    nlohmann::json written;
    JsonSettingsWriter writer(world, written, {});
    player.settings(writer);
    EXPECT_EQ(written["skins"], nlohmann::json::array({"red=Zintar/Sprites/CatRed"}));
    // Choosing the skin again shows which sprite the player now holds under that name.
    player.setSkin("red");
    EXPECT_EQ(player.skinSprite(), "Zintar/Sprites/CatRedder");
    EXPECT_FLOAT_EQ(player.animationDuration("idle").value_or(0), 3.0f);
}

} // namespace

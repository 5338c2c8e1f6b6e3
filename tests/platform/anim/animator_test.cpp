/*
 * Tests animation clips and the animator that plays them. Clips are parsed from JSON text or built
 * by hand, sampled directly, then registered as named states and driven frame by frame through the
 * animation system, with the results read from the object's transform. A second fixture goes the
 * whole way from a template's settings to clip files in a temporary asset folder. Refused input is
 * checked through the recent log lines, so those tests clear the log before the step they examine.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "anim_fixture.hpp"
#include "platform/anim/anim_components.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/log.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/template_builder.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
using anim_test::expectNear;
using nlohmann::json;

namespace {

const char* kAppear = R"({"length": 1.0, "loop": false, "tracks": [{"path": "", "property": "scale",
    "keys": [[0, [0, 0, 0]], [0.3, [1.2, 1.2, 1.2]], [0.5, [1, 1, 1]]]}]})";

// Uses EXPECT because ASSERT cannot return from a function with a result; the empty clip lets the
// test go on to fail normally instead of reading an empty optional.
AnimationClip clipFrom(const char* text) {
    auto clip = AnimationClip::fromJson(json::parse(text), "test");
    EXPECT_TRUE(clip.has_value());
    return clip.value_or(AnimationClip{});
}

// A clip moving "" along x from 0 to 10 over one second.
AnimationClip slide(bool loop) {
    AnimationClip clip;
    clip.length = 1.0f;
    clip.loop = loop;
    clip.tracks.push_back({"", AnimProperty::Position, {{0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}}});
    return clip;
}

TEST(AnimationClipTest, SamplesLinearlyBetweenKeysAndHoldsOutside) {
    const AnimationClip clip = clipFrom(kAppear);
    const AnimTrack& track = clip.tracks.at(0);
    struct Case {
        float time;
        float scale;
    };
    // 0.15 is halfway to the key at 0.3, so 0.6; 0.4 is halfway between 1.2 and 1, so 1.1. Times
    // before the first key or after the last take that key's value.
    for (Case c : {Case{-0.5f, 0.0f}, Case{0.0f, 0.0f}, Case{0.15f, 0.6f}, Case{0.3f, 1.2f}, Case{0.4f, 1.1f},
                   Case{0.5f, 1.0f}, Case{0.9f, 1.0f}}) {
        SCOPED_TRACE(c.time);
        expectNear(track.sample(c.time), {c.scale, c.scale, c.scale});
    }
}

// The keys are written in reverse order on purpose. Sampling at 1.5 gives 1.5 only if they are
// sorted before the neighbours are looked up.
TEST(AnimationClipTest, ReadsDefaultsAndSortsKeys) {
    AnimationClip clip =
        clipFrom(R"({"tracks": [{"property": "position", "keys": [[2, [2, 0, 0]], [1, [1, 0, 0]]]}]})");
    EXPECT_FLOAT_EQ(clip.length, 2.0f) << "length defaults to the last key";
    EXPECT_FALSE(clip.loop);
    EXPECT_EQ(clip.tracks[0].path, "");
    EXPECT_FLOAT_EQ(clip.tracks[0].keys[0].time, 1.0f);
    expectNear(clip.tracks[0].sample(1.5f), {1.5f, 0, 0});
}

// Each refusal must log exactly one line, holding both the clip's name and the reason. 1e39 is a
// valid JSON number and fits a double, but lies beyond the largest float, about 3.4e38.
TEST(AnimationClipTest, MalformedClipsAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    for (Case c : {
             Case{R"([1, 2])", "expected an object"},
             Case{R"({"length": 1})", "\"tracks\" must be a list"},
             Case{R"({"length": -1, "tracks": []})", "\"length\""},
             Case{R"({"loop": 1, "tracks": []})", "\"loop\""},
             Case{R"({"tracks": [{"property": "colour", "keys": [[0, [0, 0, 0]]]}]})", "unknown property 'colour'"},
             Case{R"({"tracks": [{"property": "scale", "keys": []}]})", "\"keys\""},
             Case{R"({"tracks": [{"property": "scale", "keys": [[0, [1, 1]]]}]})", "value must be [x, y, z]"},
             Case{R"({"tracks": [{"property": "scale", "keys": [[-1, [1, 1, 1]]]}]})", "time must be a number"},
             // Numbers a float cannot hold.
             Case{R"({"length": 1e39, "tracks": []})", "\"length\""},
             Case{R"({"tracks": [{"property": "scale", "keys": [[1e39, [1, 1, 1]]]}]})", "time must be a number"},
             Case{R"({"tracks": [{"property": "scale", "keys": [[0, [1, -1e39, 1]]]}]})", "value must be [x, y, z]"},
             Case{R"({"tracks": [{"property": "scale", "keys": [{"t": 0}]}]})", "expected [time, [x, y, z]]"},
         }) {
        SCOPED_TRACE(c.text);
        log::clearRecent();
        EXPECT_FALSE(AnimationClip::fromJson(json::parse(c.text), "Zintar/Anim/Bad").has_value());
        auto lines = log::recent(1);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find("Zintar/Anim/Bad"), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.reason), std::string::npos) << lines[0].text;
    }
}

struct AnimatorTest : anim_test::AnimWorld {
    SceneObject& block = world.createObject("block");
    Animator& animator = block.addComponent<Animator>();
};

// A loop wraps the pose but not normalizedTime(), which goes on counting cycles: after 3.5 s, x is
// 5 and the normalized time is 3.5. A clip without loop stops at 1 and keeps its last pose, x =
// 10.
TEST_F(AnimatorTest, LoopingStateWrapsAndClampedStateHoldsItsEnd) {
    struct Case {
        bool loop;
        float elapsed;
        float x;
        bool playing;
        float normalized;
    };
    for (Case c : {Case{true, 0.25f, 2.5f, true, 0.25f}, Case{true, 1.25f, 2.5f, true, 1.25f},
                   Case{true, 3.5f, 5.0f, true, 3.5f}, Case{false, 0.25f, 2.5f, true, 0.25f},
                   Case{false, 1.0f, 10.0f, false, 1.0f}, Case{false, 3.5f, 10.0f, false, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << (c.loop ? "loop " : "clamp ") << c.elapsed);
        // The cases share one animator and one state name, so adding the state again has to
        // replace the earlier clip, and play() has to start from zero.
        animator.addState("slide", slide(c.loop));
        ASSERT_TRUE(animator.play("slide"));
        // Quarter-second frames add up exactly.
        for (float t = 0.0f; t < c.elapsed; t += 0.25f) frame(0.25f);
        EXPECT_NEAR(block.transform().localPosition().x, c.x, 1e-4f);
        EXPECT_EQ(animator.isPlaying(), c.playing);
        EXPECT_NEAR(animator.normalizedTime(), c.normalized, 1e-5f);
    }
}

// play() must pose the object itself, without waiting for a frame, also when the state is already
// the current one.
TEST_F(AnimatorTest, PlayAppliesTheFirstPoseAndRestartsTheCurrentState) {
    animator.addState("appear", clipFrom(kAppear));
    block.transform().setLocalScale({5, 5, 5});
    animator.play("appear");
    expectNear(block.transform().localScale(), {0, 0, 0}); // no frame at the old scale
    frame(0.3f);
    expectNear(block.transform().localScale(), {1.2f, 1.2f, 1.2f});
    animator.play("appear");
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.0f);
    expectNear(block.transform().localScale(), {0, 0, 0});
}

// The slide has only a position track and the appear clip only a scale track. After 0.5 s of the
// slide x is 5, and nothing in the second clip may move it back.
TEST_F(AnimatorTest, SwitchingStatesStartsTheNewOneAndLeavesOtherPropertiesAlone) {
    animator.addState("slide", slide(true));
    animator.addState("appear", clipFrom(kAppear));
    animator.play("slide");
    frame(0.5f);
    animator.play("appear");
    EXPECT_EQ(animator.currentState(), "appear");
    frame(0.5f);
    expectNear(block.transform().localPosition(), {5, 0, 0}); // the last pose of the slide stays
    expectNear(block.transform().localScale(), {1, 1, 1});

    log::clearRecent();
    // A failed play() must leave the current state running.
    EXPECT_FALSE(animator.play("missing"));
    EXPECT_EQ(animator.currentState(), "appear");
    EXPECT_EQ(log::recent(1).at(0).level, log::Level::Warning);
}

// Track paths are relative to the animator's object, with names joined by slashes. One path
// without a target is reported but does not keep the other tracks from running; at half time they
// stand at 45 degrees and y = 1.
TEST_F(AnimatorTest, AnimatesDescendantsByPath) {
    SceneObject& body = world.createObject("Body", &block);
    SceneObject& eye = world.createObject("Eye", &body);
    animator.addState("look", clipFrom(R"({"length": 1, "tracks": [
        {"path": "Body", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]},
        {"path": "Body/Eye", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 2, 0]]]},
        {"path": "Body/Nose", "property": "scale", "keys": [[0, [3, 3, 3]]]}]})"));
    log::clearRecent();
    animator.play("look");
    EXPECT_EQ(log::recent(1).at(0).level, log::Level::Warning) << "the missing target is reported";
    frame(0.5f);
    expectNear(body.transform().localEulerAngles(), {0, 45, 0}, 1e-3f);
    expectNear(eye.transform().localPosition(), {0, 1, 0});
    // The track for the missing Nose must not fall back to the animator's own object, which would
    // then be scaled to 3.
    expectNear(block.transform().localScale(), {1, 1, 1});
}

// The appear clip ends on the second frame, and its callback starts the slide from inside the
// update. The third frame then advances the slide, which loops and so never reports an end.
TEST_F(AnimatorTest, EndCallbackFiresOnceAndMayPlayAnotherState) {
    animator.addState("appear", clipFrom(kAppear));
    animator.addState("slide", slide(true));
    std::vector<std::string> ended;
    animator.setOnEnd([&](const std::string& state) {
        ended.push_back(state);
        animator.play("slide");
    });
    animator.play("appear");
    frames(3, 0.5f);
    EXPECT_EQ(ended, (std::vector<std::string>{"appear"}));
    EXPECT_EQ(animator.currentState(), "slide");
    EXPECT_TRUE(animator.isPlaying());
}

// 0.25 s at speed 2 is half of the clip, so x is 5. The hidden frame adds nothing, and since no
// default state is set, showing the object again keeps the time at 0.5.
TEST_F(AnimatorTest, SpeedScalesTimeAndHiddenAnimatorsHold) {
    animator.addState("slide", slide(false));
    animator.setSpeed(2.0f);
    animator.play("slide");
    frame(0.25f);
    EXPECT_NEAR(block.transform().localPosition().x, 5.0f, 1e-4f);
    block.setActive(false);
    frame(0.25f);
    block.setActive(true);
    EXPECT_NEAR(animator.normalizedTime(), 0.5f, 1e-5f);
}

// The system is given the resources so that animators can load clips by path. It refers to both
// the world and the resources, so it is declared after them and destroyed first.
struct AnimatorFileTest : ::testing::Test {
    testing_support::TempDir assets;
    Resources resources{{assets.path()}};
    World world;
    AnimationSystem system{world, &resources};
    ComponentRegistry registry;

    AnimatorFileTest() {
        addAnimComponents(registry);
        assets.write("Zintar/Anim/BlockAppear.json", kAppear);
    }
    // The tree is built detached and goes live when adopted, so its settings are in place by then.
    // A failed build returns null, which callers assert on.
    SceneObject* build(const char* description) {
        TemplateBuilder builder(world, registry, [this](std::string_view path) { return resources.loadJson(path); });
        auto tree = builder.build(json::parse(description), "test");
        return tree ? &world.adopt(std::move(tree)) : nullptr;
    }
};

TEST_F(AnimatorFileTest, StatesFromSettingsLoadClipsAndTheDefaultPlaysWhenShown) {
    SceneObject* block = build(R"({"name": "Block", "components": [{"type": "Animator",
        "states": ["appear = Zintar/Anim/BlockAppear"], "defaultState": "appear"}]})");
    ASSERT_NE(block, nullptr);
    auto* animator = block->getComponent<Animator>();
    EXPECT_EQ(animator->currentState(), "appear");
    expectNear(block->transform().localScale(), {0, 0, 0});
    ASSERT_TRUE(animator->clipLength("appear").has_value());
    EXPECT_FLOAT_EQ(*animator->clipLength("appear") / 50, 0.02f) << "one frame of a 50-frame clip";
    EXPECT_FALSE(animator->clipLength("idle").has_value());

    // One second is the full length of the clip, which does not loop, so it ends here. That gives
    // the restart below something to prove.
    system.onAnimate(1.0f);
    EXPECT_FALSE(animator->isPlaying());
    block->setActive(false);
    block->setActive(true);
    EXPECT_TRUE(animator->isPlaying()) << "shown again, the default state starts over";
    expectNear(block->transform().localScale(), {0, 0, 0});
}

// The first entry is good and, unlike the one in the test above, has no spaces around the equals
// sign. The other two must not spoil it or the build.
TEST_F(AnimatorFileTest, BadStateEntriesAreSkippedWithAnError) {
    log::clearRecent();
    SceneObject* block = build(R"({"name": "Block", "components": [{"type": "Animator",
        "states": ["appear=Zintar/Anim/BlockAppear", "broken", "gone=Zintar/Anim/Missing"]}]})");
    ASSERT_NE(block, nullptr);
    auto* animator = block->getComponent<Animator>();
    EXPECT_TRUE(animator->hasState("appear"));
    EXPECT_FALSE(animator->hasState("gone"));
    EXPECT_FALSE(animator->play("gone"));
    int errors = 0;
    // Only errors are counted, since the failed play() above logs a warning of its own.
    for (const auto& line : log::recent(20)) errors += line.level == log::Level::Error;
    EXPECT_EQ(errors, 2) << "one for the malformed entry, one for the missing file";
}

// Adding the component, loading a clip by path and showing the object again all run without a
// system, yet together they may log only one warning.
TEST(AnimatorNoSystemTest, WarnsOnceAndDoesNotCrash) {
    World world;
    SceneObject& o = world.createObject("o");
    log::clearRecent();
    auto& animator = o.addComponent<Animator>();
    EXPECT_FALSE(animator.addState("x", "Zintar/Anim/Any"));
    o.setActive(false);
    o.setActive(true);
    int warnings = 0;
    for (const auto& line : log::recent(20)) warnings += line.level == log::Level::Warning;
    EXPECT_EQ(warnings, 1);
}

} // namespace

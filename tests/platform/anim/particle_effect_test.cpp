/*
 * Tests particle effects: when they emit, how particles move and fade, and when the stop callback
 * is raised. The fixture builds an effect detached, configures it and adopts it into the world,
 * after which frames drive it through the animation system. Tests that need control over the start
 * turn playOnAwake off and call play() themselves. The stops counter in the fixture shows that an
 * ending is reported once per play, or not at all when the effect is hidden.
 */
#include <gtest/gtest.h>

#include "anim_fixture.hpp"
#include "platform/anim/particle_effect.hpp"
#include "platform/core/random.hpp"
#include "platform/scene/settings_json.hpp"

using namespace platform;
using anim_test::expectNear;

namespace {

struct ParticleTest : anim_test::AnimWorld {
    int stops = 0;

    // An effect configured before it goes live, as a template would have it.
    ParticleEffect& make(ParticleEffect::Config config, SceneObject* parent = nullptr, const char* name = "fx") {
        auto o = world.createDetached(name);
        auto& effect = o->addComponent<ParticleEffect>();
        effect.setConfig(std::move(config));
        // With playOnAwake set the effect starts here, so a callback put on the returned effect
        // comes after its first particles. The world owns the object from now on.
        world.adopt(std::move(o), parent);
        return effect;
    }
    static ParticleEffect::Config burst(float duration, int count, float lifetime) {
        ParticleEffect::Config c;
        c.duration = duration;
        c.count = count;
        c.lifetime = lifetime;
        return c;
    }
};

TEST_F(ParticleTest, StopCallbackFiresOnceWhenTheLastParticleOfABurstIsGone) {
    struct Case {
        float duration;
        int count;
        float lifetime;
        std::size_t atPlay; // particles out at once
    };
    // With a duration the particles are spread over it and none is out at the start; with a
    // duration of zero the whole burst is out at once.
    for (Case c : {Case{1.0f, 4, 0.5f, 0}, Case{0.0f, 5, 0.5f, 5}, Case{0.5f, 1, 1.0f, 0}}) {
        SCOPED_TRACE(testing::Message() << c.duration << "s " << c.count << " x " << c.lifetime << "s");
        stops = 0;
        auto& effect = make(burst(c.duration, c.count, c.lifetime));
        effect.setOnStopped([this] { ++stops; });
        EXPECT_TRUE(effect.isPlaying()) << "plays on awake";
        EXPECT_EQ(effect.particles().size(), c.atPlay);

        // The last particle comes out at the end of the duration and lives its lifetime.
        const float end = c.duration + c.lifetime;
        const float step = 0.125f;
        // Stops one step short of the end: for 1 s plus 0.5 s that is eleven frames, or 1.375 s,
        // and the next frame lands on 1.5 exactly. Steps of 0.125 add up in a float without
        // rounding.
        for (float t = step; t < end; t += step) frame(step);
        EXPECT_TRUE(effect.isPlaying());
        EXPECT_FALSE(effect.particles().empty());
        EXPECT_EQ(stops, 0);
        frame(step);
        EXPECT_FALSE(effect.isPlaying());
        EXPECT_TRUE(effect.particles().empty());
        EXPECT_EQ(stops, 1);

        frames(8, step);
        effect.stop();
        EXPECT_EQ(stops, 1) << "stopping a finished effect reports nothing";
        effect.object().destroy();
        world.processDestroys();
    }
}

TEST_F(ParticleTest, StopClearsAndReportsOncePerPlay) {
    ParticleEffect::Config c = burst(0.5f, 20, 2.0f);
    c.loop = true;
    auto& effect = make(c);
    effect.setOnStopped([this] { ++stops; });
    // Five seconds at 20 particles per half second, each living 2 s, must leave more than a single
    // burst alive.
    frames(40, 0.125f);
    EXPECT_TRUE(effect.isPlaying()) << "a loop goes on";
    EXPECT_GT(effect.particles().size(), 20u);

    effect.stop();
    effect.stop();
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(effect.particles().empty());

    effect.play();
    // The burst is spread over 0.5 s, so no particle exists yet when emission ends.
    effect.stopEmitting();
    frame(0.125f);
    EXPECT_EQ(stops, 2) << "nothing was out yet, so it ends at once";
}

// The frame covers half of the 0.5 s lifetime. At speed 2 a particle moves 0.5 along -X, from 1 to
// 0.5; alpha has faded to 0.5, and the size is 0.1 times 2, midway between scales 1 and 3.
TEST_F(ParticleTest, ParticlesFollowDirectionSpeedFadeAndSize) {
    ParticleEffect::Config c = burst(0.0f, 3, 0.5f);
    c.speedMin = c.speedMax = 2.0f;
    c.spread = 0.0f;
    c.fadeOut = true;
    c.size = 0.1f;
    c.endScale = 3.0f;
    c.color = Color(1, 0.5f, 0, 1);
    c.playOnAwake = false;
    auto& effect = make(c);
    effect.transform().setLocalPosition({1, 1, 0});
    effect.transform().setLocalEulerAngles({0, 0, 90}); // up turns to -X
    effect.play();
    frame(0.25f);
    ASSERT_EQ(effect.particles().size(), 3u);
    for (const Particle& p : effect.particles()) {
        expectNear(p.velocity, {-2, 0, 0});
        expectNear(p.position, {0.5f, 1, 0});
        EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);
        EXPECT_FLOAT_EQ(p.color.g, 0.5f);
        EXPECT_NEAR(p.size, 0.2f, 1e-5f);
    }
}

// One second of fall gives a speed of kGravity. The distance depends on how each step is
// integrated, so it gets only a loose bound.
TEST_F(ParticleTest, GravityPullsDownInWorldSpace) {
    ParticleEffect::Config c = burst(0.0f, 1, 10.0f);
    c.speedMin = c.speedMax = 0.0f;
    c.gravity = 1.0f;
    auto& effect = make(c);
    frames(10, 0.1f);
    const Particle& p = effect.particles().at(0);
    EXPECT_NEAR(p.velocity.y, -ParticleEffect::kGravity, 1e-3f);
    EXPECT_LT(p.position.y, -4.0f);
}

TEST_F(ParticleTest, SameEngineSeedGivesTheSameParticles) {
    ParticleEffect::Config c = burst(0.0f, 8, 1.0f);
    c.radius = 1.0f;
    c.colors = {Color::red(), Color::green(), Color::blue()};
    c.playOnAwake = false;
    auto& a = make(c, nullptr, "a");
    auto& b = make(c, nullptr, "b");
    auto positions = [](const ParticleEffect& e) {
        std::vector<float> out;
        for (const Particle& p : e.particles()) out.insert(out.end(), {p.position.x, p.velocity.z, p.color.g});
        return out;
    };
    // Both effects draw from the world's one random source, so it is seeded again before the
    // second play.
    a.world().random().seed(7);
    a.play();
    b.world().random().seed(7);
    b.play();
    const auto first = positions(b);
    EXPECT_EQ(positions(a), first);
    // No frame has run since the last play, so the first eight particles are still there and the
    // new ones follow them in the list.
    b.play();
    const auto both = positions(b);
    ASSERT_EQ(both.size(), 2 * first.size()) << "live particles stay through a new play";
    EXPECT_NE(std::vector<float>(both.begin() + static_cast<long>(first.size()), both.end()), first)
        << "the next play draws a new seed";
}

TEST_F(ParticleTest, ChildEffectsPlayAndStopWithTheParent) {
    ParticleEffect::Config quiet = burst(0.0f, 2, 0.5f);
    quiet.playOnAwake = false;
    auto& parent = make(quiet, nullptr, "parent");
    ParticleEffect::Config longer = quiet;
    longer.lifetime = 2.0f;
    auto& child = make(longer, &parent.object(), "child");
    auto& grandchild = make(quiet, &child.object(), "grandchild");
    int childStops = 0;
    child.setOnStopped([&] { ++childStops; });

    parent.play();
    EXPECT_TRUE(child.isPlaying());
    EXPECT_TRUE(grandchild.isPlaying());
    // 0.75 s outlasts the parent's 0.5 s particles but not the child's, which live 2 s. Passing
    // false asks about the effect alone, without its children.
    frames(3, 0.25f);
    EXPECT_FALSE(parent.isPlaying(false));
    EXPECT_TRUE(parent.isPlaying()) << "the child still has particles";

    parent.stop();
    EXPECT_FALSE(child.isPlaying());
    EXPECT_EQ(childStops, 1);
    child.play(false);
    EXPECT_FALSE(parent.isPlaying(false)) << "a child does not start its parent";
}

// Hiding clears the particles as stop() does, but without the callback.
TEST_F(ParticleTest, HiddenEffectDropsItsParticlesWithoutReporting) {
    auto& effect = make(burst(0.0f, 5, 1.0f));
    effect.setOnStopped([this] { ++stops; });
    effect.object().setActive(false);
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_TRUE(effect.particles().empty());
    EXPECT_EQ(stops, 0);
    effect.object().setActive(true);
    EXPECT_EQ(effect.particles().size(), 5u) << "played on awake again";
}

// The same settings() call serves reading and writing, so running it with a writer must not reset
// the colour list.
TEST_F(ParticleTest, WritingTheSettingsKeepsColoursSetByCode) {
    ParticleEffect::Config c = burst(1, 4, 1);
    c.colors = {Color::blue()};
    ParticleEffect& effect = make(c);
    nlohmann::json written;
    JsonSettingsWriter writer(world, written, {});
    effect.settings(writer);
    EXPECT_EQ(effect.config().colors, std::vector<Color>{Color::blue()});
}

} // namespace

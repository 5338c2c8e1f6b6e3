/*
 * Steps a World and a PhysicsWorld together and checks motion, contacts, triggers, queries, shapes
 * scaled to nothing and settings read from scene files. The PhysicsTest fixture owns both worlds
 * and a step counter; Events components read that counter, so recorded callbacks carry the step on
 * which they came. Tests place objects with box() and body(), advance with step(), then compare
 * positions, velocities and event lists with values worked out by hand. The table-driven suites
 * derive from the same fixture and take one row per run.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/component_registry.hpp"
#include "platform/scene/template_builder.hpp"

using namespace platform;

namespace {

// Seconds per physics step, fifty to the second. Many step counts and distances below are worked
// out from it: a speed of 1 moves a body 0.02 per step.
constexpr float kStep = 0.02f;

// Failures name the table row rather than dumping its bytes.
template <typename Case>
requires requires(const Case& c) {
    c.name;
}
// GoogleTest finds this overload by argument-dependent lookup. The constraint limits it to rows
// with a name; DragCase has none and keeps the default printing.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Writes the contact and trigger callbacks it receives as "kind other@step"; optional actions run inside them.
struct Events : Component {
    // Keeps a reference, not a copy, so note() sees the step current at the time of the callback.
    // The counter has to stay alive as long as callbacks can arrive.
    explicit Events(const int& clock) : clock_(clock) {}

    void onContactBegin(const Contact& c) override {
        // Noted before the action runs, so the event is on record even when the action removes
        // this object or its body.
        note("begin", c.other.name());
        if (onBegin) onBegin(c);
    }
    void onContactStay(const Contact& c) override { note("stay", c.other.name()); }
    void onTriggerEnter(const TriggerContact& t) override {
        // Trigger events are filed as "collider/trigger", for example "head/zone", so several
        // colliders of one body stay apart in the log.
        note("enter", t.other.name() + "/" + t.trigger.name());
        // The step length that came with the event, kept so that a test can compare it with kStep.
        lastStep = t.step;
    }
    void onTriggerStay(const TriggerContact& t) override { note("stay", t.other.name() + "/" + t.trigger.name()); }
    void onTriggerLeave(const TriggerContact& t) override { note("leave", t.other.name() + "/" + t.trigger.name()); }

    // Steps at which `kind` with `other` arrived.
    std::vector<int> steps(const std::string& kind, const std::string& other) const {
        std::vector<int> found;
        for (const auto& e : log) {
            if (e.kind == kind && e.other == other) found.push_back(e.step);
        }
        return found;
    }
    // -1 cannot be mistaken for a real step, since the fixture raises its counter to 1 before the
    // first callback.
    int lastEventStep() const { return log.empty() ? -1 : log.back().step; }

    struct Entry {
        std::string kind;
        std::string other;
        int step;
    };
    std::vector<Entry> log;
    std::function<void(const Contact&)> onBegin;
    float lastStep = 0;

private:
    void note(const char* kind, std::string other) { log.push_back({kind, std::move(other), clock_}); }
    const int& clock_;
};

// Moves its object along +x by `speed` each physics step, as an animation would.
struct Mover : Component {
    float speed = 0.05f;
    // Writes the position directly and sets no velocity. At 0.05 per step of 0.02 seconds the
    // object moves at 2.5 per second.
    void onPhysicsStep() override { transform().setPosition(transform().position() + Vec3{speed, 0, 0}); }
};

// Both ends are included: range(3, 5) is 3, 4, 5. When first is greater than last the list is
// empty, which fits a contact that had no step left for a stay.
std::vector<int> range(int first, int last) {
    std::vector<int> r;
    for (int i = first; i <= last; ++i) r.push_back(i);
    return r;
}

struct PhysicsTest : ::testing::Test {
    World world;
    // Built on world and declared after it, so it is destroyed first, while the world it refers to
    // still exists.
    PhysicsWorld physics{world};
    int stepIndex = 0;

    // One frame with one physics step, in the application's order.
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // Raised before anything runs, so callbacks during the first step record 1 and
            // stepIndex is the number of the latest step once step() returns.
            ++stepIndex;
            world.runStarts();
            world.runPhysicsStepHooks();
            physics.onPhysicsStep(kStep);
            // Destroys come last: an object destroyed inside a callback still exists until the
            // physics step has returned.
            world.processDestroys();
        }
    }
    SceneObject& box(std::string name, Vec3 position, Vec3 size = Vec3::one(), SceneObject* parent = nullptr) {
        SceneObject& o = world.createObject(std::move(name), parent);
        // A world position, also for a child: a box placed at -5.5 under a parent at -4 stands at
        // -5.5. A parent must therefore be positioned before its children are added, or it would
        // carry them along.
        o.transform().setPosition(position);
        o.addComponent<BoxCollider>(size);
        return o;
    }
    // A body without gravity or drag unless told.
    RigidBody& body(SceneObject& o, float drag = 0.0f, float mass = 1.0f) {
        auto& rb = o.addComponent<RigidBody>();
        // Most scenes here have no floor, so gravity would pull the body away. Zero drag, linear
        // and angular, keeps speeds at the values the tests compute.
        rb.setUseGravity(false);
        rb.setDrag(drag);
        rb.setAngularDrag(0.0f);
        rb.setMass(mass);
        return rb;
    }
    Events& events(SceneObject& o) { return o.addComponent<Events>(stepIndex); }
    // Keeps the order of the query result, so comparing with a list of names also checks that
    // order.
    static std::vector<std::string> names(const std::vector<Collider*>& colliders) {
        std::vector<std::string> out;
        for (auto* c : colliders) out.push_back(c->object().name());
        return out;
    }
};

// --- motion -------------------------------------------------------------------------------------------------

struct DragCase {
    float drag;
    float mass;
    Vec3 impulse;
};

struct ImpulseWithDrag : PhysicsTest, ::testing::WithParamInterface<DragCase> {};

// First row: impulse 6, mass 1, drag 6. The speed starts at 6 and is divided by 1 + 6 * 0.02 =
// 1.12 in each step, so the distances add up to 6 * 0.02 / 0.12 = 1, the same as 6 / (1 * 6). In
// the last row mass 2 halves the starting speed, which gives 3 / 12 = 0.25 along x and z.
TEST_P(ImpulseWithDrag, TravelsImpulseOverMassTimesDragAndStops) {
    const DragCase c = GetParam();
    SceneObject& o = box("block", Vec3::zero());
    RigidBody& rb = body(o, c.drag, c.mass);
    step();
    rb.addForce(c.impulse, ForceMode::Impulse);
    // Even the slowest row shrinks the speed by 1.12 per step; after 400 steps nothing measurable
    // is left, so the limit on the final speed holds with much room.
    step(400);
    // Each step the speed is divided by (1 + drag * step): the distance adds up to v0 / drag.
    Vec3 expected = c.impulse / (c.mass * c.drag);
    Vec3 p = o.transform().position();
    EXPECT_NEAR(p.x, expected.x, 1e-3f);
    EXPECT_NEAR(p.y, expected.y, 1e-3f);
    EXPECT_NEAR(p.z, expected.z, 1e-3f);
    EXPECT_LT(rb.velocity().magnitude(), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Physics, ImpulseWithDrag,
                         ::testing::Values(DragCase{6.0f, 1.0f, {6, 0, 0}}, DragCase{20.0f, 1.0f, {0, 0, -4}},
                                           DragCase{6.0f, 2.0f, {3, 0, 3}}));

struct ForceCase {
    const char* name;
    ForceMode mode;
    Vec3 force;
    bool gravity;
    Vec3 velocityAfterOneStep;
};

struct ForceModes : PhysicsTest, ::testing::WithParamInterface<ForceCase> {};

// The same 4 along x gives four results for mass 2. Force: 4 / 2 * 0.02 = 0.04. Acceleration
// leaves out the mass: 4 * 0.02 = 0.08. Impulse leaves out the time: 4 / 2 = 2. VelocityChange
// leaves out both: 4.
TEST_P(ForceModes, ChangeTheVelocityAsTheirModeSaysAndForcesLastOneStep) {
    const ForceCase c = GetParam();
    SceneObject& o = box("block", Vec3::zero());
    RigidBody& rb = body(o, 0.0f, 2.0f);
    step();
    // Turned on after the first step, so the gravity row measures a single step of falling: -9.81
    // * 0.02 = -0.1962.
    rb.setUseGravity(c.gravity);
    rb.addForce(c.force, c.mode);
    step();
    Vec3 v = rb.velocity();
    EXPECT_NEAR(v.x, c.velocityAfterOneStep.x, 1e-5f);
    EXPECT_NEAR(v.y, c.velocityAfterOneStep.y, 1e-5f);
    // The speed is updated before the position: the Force row moves 0.04 * 0.02 = 0.0008 in this
    // very step, where the old speed would have moved it by nothing.
    EXPECT_NEAR(o.transform().position().x, c.velocityAfterOneStep.x * kStep, 1e-5f) << "moved with the new speed";
    // The gravity row is left out because its speed goes on changing with each further step.
    if (!c.gravity) {
        step();
        EXPECT_NEAR(rb.velocity().x, c.velocityAfterOneStep.x, 1e-5f) << "nothing more after one step";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ForceModes,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, {4, 0, 0}, false, {0.04f, 0, 0}},
                      ForceCase{"Acceleration", ForceMode::Acceleration, {4, 0, 0}, false, {0.08f, 0, 0}},
                      ForceCase{"Impulse", ForceMode::Impulse, {4, 0, 0}, false, {2, 0, 0}},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, {4, 0, 0}, false, {4, 0, 0}},
                      ForceCase{"Gravity", ForceMode::Force, {0, 0, 0}, true, {0, -9.81f * kStep, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ExplosionCase {
    const char* name;
    float strength;
    Vec3 offset; // of the body from the centre
    float upwards;
    ForceMode mode;
    Vec3 velocity; // after one step, mass 1
};

struct Explosion : PhysicsTest, ::testing::WithParamInterface<ExplosionCase> {};

// The strength is scaled by 1 - distance / radius. At 2 of 4 that is a half, so 10 becomes 5; at 1
// of 4 it is 0.75, so -10 becomes -7.5, and as a Force on mass 1 it changes the speed by -7.5 *
// 0.02 = -0.15. The upwards value bends the direction alone: 2 sideways and 2 up point at 45
// degrees, and the strength 5 splits into 5 / sqrt(2) on x and y.
TEST_P(Explosion, FallsOffLinearlyToTheRadiusAwayFromTheCentre) {
    const ExplosionCase c = GetParam();
    const Vec3 centre{1, 0, 2};
    const float radius = 4.0f;
    SceneObject& o = box("block", centre + c.offset);
    RigidBody& rb = body(o);
    step();
    rb.addExplosionForce(c.strength, centre, radius, c.upwards, c.mode);
    step();
    Vec3 v = rb.velocity();
    // The body at the centre has no direction to be pushed in; dividing by its zero distance would
    // show up here as a NaN.
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_NEAR(v.x, c.velocity.x, 1e-4f);
    EXPECT_NEAR(v.y, c.velocity.y, 1e-4f);
    EXPECT_NEAR(v.z, c.velocity.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Explosion,
    ::testing::Values(ExplosionCase{"AtTheCentreNothing", 10, {0, 0, 0}, 0, ForceMode::VelocityChange, {0, 0, 0}},
                      ExplosionCase{"HalfWayHalfStrength", 10, {2, 0, 0}, 0, ForceMode::VelocityChange, {5, 0, 0}},
                      ExplosionCase{"AtTheRadiusNothing", 10, {0, 0, 4}, 0, ForceMode::VelocityChange, {0, 0, 0}},
                      ExplosionCase{"BeyondNothing", 10, {6, 0, 0}, 0, ForceMode::VelocityChange, {0, 0, 0}},
                      ExplosionCase{"NegativePulls", -10, {2, 0, 0}, 0, ForceMode::VelocityChange, {-5, 0, 0}},
                      ExplosionCase{"AsForceForOneStep", -10, {0, 0, 1}, 0, ForceMode::Force, {0, 0, -7.5f * kStep}},
                      ExplosionCase{"UpwardsModifierLifts",
                                    10,
                                    {2, 0, 0},
                                    2,
                                    ForceMode::VelocityChange,
                                    {5 / std::sqrt(2.0f), 5 / std::sqrt(2.0f), 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FreezeCase {
    const char* name;
    Constraints constraints;
};

struct FrozenAxes : PhysicsTest, ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FrozenAxes, StayFrozenUnderForceAndOffCentreImpacts) {
    const FreezeCase c = GetParam();
    SceneObject& o = box("block", {0, 0.5f, 0});
    RigidBody& rb = body(o);
    rb.setConstraints(c.constraints);
    // An obstacle hit off-centre, which would turn the block.
    box("post", {2.0f, 0.5f, 0.8f});
    step();
    const Vec3 start = o.transform().position();
    // A force lasts one step, so it is given anew each time. It has a part along x, y and z, so
    // that an axis left free really moves and the check for inequality below means something.
    for (int i = 0; i < 60; ++i) {
        rb.addForce({30, 4, 5});
        step();
    }
    Vec3 p = o.transform().position();
    Vec3 w = rb.angularVelocity();
    for (int axis = 0; axis < 3; ++axis) {
        // Position axes x, y, z are bits 1 to 3 and rotation axes bits 4 to 6. HeightAndTilt is
        // therefore 4 + 16 + 64 = 84, the number the scene file test further down writes in its
        // JSON.
        if (hasAny(c.constraints, static_cast<Constraints>(1u << (1 + axis)))) {
            // Compared exactly, without a tolerance: a frozen axis may not drift even by a
            // rounding error.
            EXPECT_EQ(p[axis], start[axis]) << "position axis " << axis;
        } else {
            EXPECT_NE(p[axis], start[axis]) << "free position axis " << axis;
        }
        if (hasAny(c.constraints, static_cast<Constraints>(1u << (4 + axis)))) {
            EXPECT_EQ(w[axis], 0.0f) << "rotation axis " << axis;
        }
    }
    // The orientation is checked just for rows that freeze rotation entirely; HeightAndTilt leaves
    // turning about y free, and the off-centre post may turn it.
    if ((c.constraints & Constraints::FreezeRotation) == Constraints::FreezeRotation) {
        EXPECT_LT(Quat::angle(o.transform().rotation(), Quat::identity()), 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, FrozenAxes,
                         ::testing::Values(FreezeCase{"HeightAndTilt", Constraints::FreezePositionY |
                                                                           Constraints::FreezeRotationX |
                                                                           Constraints::FreezeRotationZ},
                                           FreezeCase{"PositionZAndAllRotation",
                                                      Constraints::FreezePositionZ | Constraints::FreezeRotation}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, CodeTeleportsALiveBodyAndATweenOfOneAxisKeepsTheOthersSimulated) {
    SceneObject& o = box("block", Vec3::zero());
    RigidBody& rb = body(o);
    rb.setVelocity({1, 0, 0});
    step();
    for (int i = 1; i <= 20; ++i) {
        // A tween of y alone, as between physics steps.
        Vec3 p = o.transform().localPosition();
        // x and z go back as they were just read, so y is the one value that differs from the
        // simulated position. Treating the write as a halt or a reset would make x fall behind.
        o.transform().setLocalPosition({p.x, 0.1f * static_cast<float>(i), p.z});
        step();
    }
    // One step before the loop and 20 inside it at speed 1: 21 * 0.02 = 0.42. The last height
    // written is 0.1 * 20 = 2.
    EXPECT_NEAR(o.transform().position().x, 21 * kStep, 1e-4f);
    EXPECT_NEAR(o.transform().position().y, 2.0f, 1e-5f);

    o.transform().setPosition({10, 0, 0});
    step();
    // The step after the teleport adds its own 0.02 to the new place, which shows that the body
    // moves on from there and not from its old position.
    EXPECT_NEAR(o.transform().position().x, 10 + kStep, 1e-4f);
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-5f) << "a teleport keeps the velocity";
}

TEST_F(PhysicsTest, ABoxShovedAlongAFloorSlidesUprightUntilFrictionStopsIt) {
    box("floor", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject& o = box("block", {0, 0.5f, 0});
    RigidBody& rb = body(o);
    rb.setUseGravity(true);
    // Lets the block settle on the floor first, so that the shove starts from rest in steady
    // contact.
    step(10);
    rb.setVelocity({3, 0, 0});
    step(100);
    // Default friction 0.4 on both sides: it stops after about v^2 / (2 * 0.4 * g).
    EXPECT_NEAR(o.transform().position().x, 9.0f / (2 * 0.4f * 9.81f), 0.15f);
    EXPECT_NEAR(o.transform().position().y, 0.5f, 0.02f) << "neither sinking nor bouncing";
    EXPECT_LT(Quat::angle(o.transform().rotation(), Quat::identity()), 2.0f) << "sliding, not tumbling";
    EXPECT_LT(rb.velocity().magnitude(), 0.05f);
}

// The pusher's face is at 0.5 and the ball's surface at 1.6 - 0.5 = 1.1. At 0.05 per step the gap
// of 0.6 closes in about 12 of the 30 steps, which leaves time to push.
TEST_F(PhysicsTest, AKinematicBodyFollowsMovePositionIgnoresForcesAndPushes) {
    SceneObject& pusher = box("pusher", Vec3::zero());
    RigidBody& kinematic = body(pusher);
    kinematic.setIsKinematic(true);
    SceneObject& ball = world.createObject("ball");
    ball.transform().setPosition({1.6f, 0, 0});
    ball.addComponent<SphereCollider>(0.5f);
    RigidBody& rb = body(ball);
    step();
    for (int i = 1; i <= 30; ++i) {
        // An upward impulse that would throw an ordinary body far off; the height is later
        // expected to be exactly 0.
        kinematic.addForce({0, 100, 0}, ForceMode::Impulse);
        kinematic.movePosition({0.05f * static_cast<float>(i), 0, 0});
        step();
        // Checked inside the loop: the target must be reached in the same step, not some steps
        // later.
        ASSERT_NEAR(pusher.transform().position().x, 0.05f * static_cast<float>(i), 1e-5f);
    }
    EXPECT_EQ(pusher.transform().position().y, 0.0f);
    EXPECT_GT(rb.velocity().x, 1.0f) << "swept at 2.5 per second into the ball";
}

// --- contacts -----------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, TwoBodiesPushedTogetherBothGetOneBeginThenStayEveryStep) {
    SceneObject& a = box("A", {-1.0f, 0, 0});
    SceneObject& b = box("B", {1.0f, 0, 0});
    RigidBody& ra = body(a);
    RigidBody& rb = body(b);
    Events& ea = events(a);
    Events& eb = events(b);
    // The forces go on after the touch and press the boxes together. Without them the boxes could
    // rebound and part, and the unbroken run of stays would end.
    for (int i = 0; i < 60; ++i) {
        ra.addForce({20, 0, 0});
        rb.addForce({-20, 0, 0});
        step();
    }
    ASSERT_EQ(ea.steps("begin", "B").size(), 1u);
    ASSERT_EQ(eb.steps("begin", "A").size(), 1u);
    int first = ea.steps("begin", "B").front();
    EXPECT_EQ(eb.steps("begin", "A").front(), first) << "both sides on the same step";
    // Comparing the whole list finds a gap, a duplicate and a stay on the begin step alike: after
    // a begin on step 11 of 60, for instance, the stays must be 12 to 60.
    EXPECT_EQ(ea.steps("stay", "B"), range(first + 1, stepIndex));
    EXPECT_EQ(eb.steps("stay", "A"), range(first + 1, stepIndex));
}

// A has its body on the parent and its shape on the child modelA, while B has both on one object.
// This separates c.other, the object with the body, from the colliders: B is told "A modelA B",
// and A is told "B B modelA".
TEST_F(PhysicsTest, ContactNamesTheBodyObjectAndTheTouchingChildColliders) {
    SceneObject& a = world.createObject("A");
    a.transform().setPosition({-1.0f, 0, 0});
    box("modelA", {-1.0f, 0, 0}, Vec3::one(), &a);
    RigidBody& ra = body(a);
    SceneObject& b = box("B", {1.0f, 0, 0});
    RigidBody& rb = body(b);

    struct Capture : Component {
        std::string text;
        Vec3 normal;
        void onContactBegin(const Contact& c) override {
            text = c.other.name() + " " + c.otherCollider.name() + " " + c.thisCollider.name();
            normal = c.normal;
        }
    };
    auto& ca = a.addComponent<Capture>();
    auto& cb = b.addComponent<Capture>();
    for (int i = 0; i < 40; ++i) {
        ra.addForce({20, 0, 0});
        rb.addForce({-20, 0, 0});
        step();
    }
    EXPECT_EQ(ca.text, "B B modelA");
    EXPECT_EQ(cb.text, "A modelA B");
    // A stands to the left of B, so a normal from B towards A points along -x, and B sees the
    // opposite sign.
    EXPECT_LT(ca.normal.x, -0.9f) << "the normal points from the other side to the receiver";
    EXPECT_GT(cb.normal.x, 0.9f);
}

struct RemovalCase {
    const char* name;
    std::function<void(SceneObject&)> remove;
    bool colliderStays; // the collider remains, body-less
};

struct RemovalInCallback : PhysicsTest, ::testing::WithParamInterface<RemovalCase> {};

// A removes itself, its body or its activity from inside its own begin callback, while the step
// that delivers the callbacks is still running. B must still get its event of that step, and
// afterwards the pair either ends or, if the collider stays, begins again without the body.
TEST_P(RemovalInCallback, TakesEffectAfterTheStepSafely) {
    const RemovalCase& c = GetParam();
    SceneObject& a = box("A", {-1.0f, 0, 0});
    SceneObject& b = box("B", {1.0f, 0, 0});
    RigidBody& ra = body(a);
    RigidBody& rb = body(b);
    Events& eb = events(b);
    Events& ea = events(a);
    int removedAt = -1;
    ea.onBegin = [&](const Contact&) {
        // Keeps the removal to the first begin. Rows that keep the collider see a second one, when
        // the body to remove may already be gone.
        if (removedAt < 0) {
            removedAt = stepIndex;
            c.remove(a);
        }
    };
    step();
    // Taken after one step, when both boxes are in the simulation, as the baseline for the counts
    // below.
    const int before = physics.simulatedObjectCount();
    // The faces are 1 apart and close at 4 per second, so they meet after about 13 steps and well
    // over 20 remain to show what follows the removal.
    rb.setVelocity({-2, 0, 0});
    ra.setVelocity({2, 0, 0});
    for (int i = 0; i < 40; ++i) step();

    ASSERT_GE(removedAt, 0);
    EXPECT_EQ(eb.steps("begin", "A").front(), removedAt) << "the other side still gets the step's event";
    if (c.colliderStays) {
        // The body-less collider still touches B, as a new pair.
        EXPECT_EQ(eb.steps("begin", "A").size(), 2u);
        EXPECT_EQ(physics.simulatedObjectCount(), before);
    } else {
        // The last entry in B's log is from the removal step, so no stay came after it.
        EXPECT_EQ(eb.lastEventStep(), removedAt) << "the pair ended silently";
        EXPECT_EQ(physics.simulatedObjectCount(), before - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, RemovalInCallback,
    ::testing::Values(RemovalCase{"HideObject", [](SceneObject& o) { o.setActive(false); }, false},
                      RemovalCase{"DestroyObject", [](SceneObject& o) { o.destroy(); }, false},
                      RemovalCase{"DestroyBodyKeepsCollider",
                                  [](SceneObject& o) { o.getComponent<RigidBody>()->destroy(); }, true},
                      RemovalCase{"DisableBodyKeepsCollider",
                                  [](SceneObject& o) { o.getComponent<RigidBody>()->setEnabled(false); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BodylessColliderMovedByTheSceneTouchesAndPushesABody) {
    SceneObject& mover = box("mover", {0, 0, 0});
    mover.addComponent<Mover>();
    Events& em = events(mover);
    SceneObject& ball = world.createObject("ball");
    ball.transform().setPosition({2.0f, 0, 0});
    ball.addComponent<SphereCollider>(0.5f);
    RigidBody& rb = body(ball);
    Events& eb = events(ball);
    // The mover's face starts at 0.5 and the ball's surface at 1.5. At 0.05 per step they meet
    // after about 20 steps, and the other 20 let the push take effect.
    step(40);
    ASSERT_EQ(eb.steps("begin", "mover").size(), 1u);
    // Both sides must log the same step, although the mover has no body of its own.
    EXPECT_EQ(em.steps("begin", "ball"), eb.steps("begin", "mover"));
    EXPECT_GT(rb.velocity().x, 0.5f);
    EXPECT_GT(ball.transform().position().x, 2.0f);
}

TEST_F(PhysicsTest, AddingAndRemovingABodyAtRunTimeRehomesItsColliders) {
    // A block whose body is taken away for an animation and given back.
    SceneObject& block = world.createObject("block");
    box("model", Vec3::zero(), Vec3::one(), &block);
    step();
    // The small sphere lies inside the model's box, so that collider is what the query finds;
    // without a body above it, its attached body has to be null.
    EXPECT_EQ(physics.overlapSphere(Vec3::zero(), 0.1f).front()->attachedRigidBody(), nullptr);

    RigidBody& rb = body(block);
    rb.setVelocity({1, 0, 0});
    step(10);
    // The collider sits on the child and was there before the body was added to the parent; it
    // must now report that body.
    EXPECT_EQ(physics.overlapSphere(block.transform().position(), 0.1f).front()->attachedRigidBody(), &rb);
    EXPECT_NEAR(block.transform().position().x, 10 * kStep, 1e-4f);

    rb.destroy();
    // step() handles destroys at its end, so without this call the body would still take part in
    // the next step.
    world.processDestroys();
    step();
    EXPECT_NEAR(block.transform().position().x, 10 * kStep, 1e-4f) << "body-less, it stays where the scene puts it";
    // The collider is still simulated on its own, so the count is one and not zero.
    EXPECT_EQ(physics.simulatedObjectCount(), 1);
}

TEST_F(PhysicsTest, ChangingALayerUpdatesContactFiltersAtOnce) {
    // Set before the boxes exist, so the pair is filtered from the first step on.
    physics.setLayerCollision(8, 9, false);
    SceneObject& a = box("A", {-1.0f, 0, 0});
    SceneObject& b = box("B", {1.0f, 0, 0});
    a.setLayer(8);
    b.setLayer(9);
    RigidBody& ra = body(a);
    RigidBody& rb = body(b);
    Events& ea = events(a);
    ra.setVelocity({1, 0, 0});
    rb.setVelocity({-1, 0, 0});
    step(40);
    EXPECT_TRUE(ea.log.empty()) << "layers 8 and 9 pass through each other";
    // After 40 steps at speed 1 the boxes are at about -0.2 and 0.2. Centres 0.4 apart mean that
    // unit boxes overlap deeply, so the empty log comes from the filter and not from a miss.
    EXPECT_GT(a.transform().position().x, b.transform().position().x - 0.5f);

    // The boxes already overlap and now share a layer, so the begin has to come in the very next
    // step.
    b.setLayer(8);
    step();
    EXPECT_EQ(ea.steps("begin", "B"), std::vector<int>{stepIndex});
}

// --- triggers -----------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, TriggerReportsEnterStayEveryStepAndLeavePerCollider) {
    SceneObject& zone = box("zone", Vec3::zero(), {2, 2, 2});
    zone.getComponent<BoxCollider>()->setIsTrigger(true);
    Events& ez = events(zone);
    // One body of two colliders, the tail 1.5 behind the head.
    SceneObject& block = world.createObject("block");
    block.transform().setPosition({-4, 0, 0});
    box("head", {-4, 0, 0}, Vec3::one(), &block).setTag("Player");
    box("tail", {-5.5f, 0, 0}, Vec3::one(), &block);
    RigidBody& rb = body(block);
    Events& eblock = events(block);
    rb.setVelocity({4, 0, 0});
    step(110);

    for (const std::string who : {"head/zone", "tail/zone"}) {
        ASSERT_EQ(ez.steps("enter", who).size(), 1u) << who;
        ASSERT_EQ(ez.steps("leave", who).size(), 1u) << who;
        int entered = ez.steps("enter", who).front();
        int left = ez.steps("leave", who).front();
        // Stays fill the steps strictly between enter and leave; neither of those two steps may
        // carry a stay as well.
        EXPECT_EQ(ez.steps("stay", who), range(entered + 1, left - 1)) << who;
        EXPECT_GT(left - entered, 20) << who;
        // The body's object hears the same.
        EXPECT_EQ(eblock.steps("enter", who), std::vector<int>{entered}) << who;
        EXPECT_EQ(eblock.steps("leave", who), std::vector<int>{left}) << who;
    }
    // 1.5 apart at 4 per second: about 19 steps later.
    int lag = ez.steps("enter", "tail/zone").front() - ez.steps("enter", "head/zone").front();
    // 1.5 / 4 = 0.375 seconds, which is 18.75 steps; as events fall on whole steps, one step of
    // tolerance is allowed.
    EXPECT_NEAR(lag, 19, 1);
    EXPECT_EQ(ez.lastEventStep(), ez.steps("leave", "tail/zone").front());
    EXPECT_FLOAT_EQ(ez.lastStep, kStep);
    EXPECT_NEAR(rb.velocity().x, 4.0f, 1e-5f) << "a trigger does not push";
}

// --- queries ------------------------------------------------------------------------------------------------

struct OverlapCase {
    const char* name;
    std::uint32_t mask;
    bool triggers;
    std::vector<std::string> found;
};

struct OverlapSphere : PhysicsTest, ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapSphere, FindsActiveCollidersOnTheMask) {
    const OverlapCase& c = GetParam();
    box("a", {0, 0, 0});
    // Frozen entirely, so the steps between the two queries cannot move it and change the result.
    body(box("b", {1.8f, 0, 0})).setConstraints(Constraints::FreezeAll);
    box("c", {0, 0, 2.2f}).setLayer(9);
    // body() returned the RigidBody and not the object, so the object is looked up by name.
    world.findByName("b")->setLayer(8);
    box("far", {10, 0, 0}).setLayer(8);
    SceneObject& hidden = box("hidden", {0, 0, -1.5f});
    hidden.setLayer(8);
    hidden.setActive(false);
    SceneObject& trigger = box("trigger", {-1.5f, 0, 0});
    trigger.setLayer(8);
    trigger.getComponent<BoxCollider>()->setIsTrigger(true);
    SceneObject& ball = world.createObject("ball");
    ball.setLayer(9);
    ball.transform().setPosition({0, 2.4f, 0});
    ball.addComponent<SphereCollider>(0.5f);

    // Asked before any step has run: colliders just added, hidden or moved to a layer must already
    // be seen correctly. The expected names stand in the order in which the objects were created.
    EXPECT_EQ(names(physics.overlapSphere(Vec3::zero(), 2.0f, c.mask, c.triggers)), c.found) << "before a step";
    step(3);
    EXPECT_EQ(names(physics.overlapSphere(Vec3::zero(), 2.0f, c.mask, c.triggers)), c.found) << "after steps";
}

INSTANTIATE_TEST_SUITE_P(Physics, OverlapSphere,
                         ::testing::Values(OverlapCase{"All", kAllLayers, true, {"a", "b", "c", "trigger", "ball"}},
                                           OverlapCase{"LayerEight", 1u << 8, true, {"b", "trigger"}},
                                           OverlapCase{"LayerEightNoTriggers", 1u << 8, false, {"b"}},
                                           OverlapCase{"LayerNine", 1u << 9, true, {"c", "ball"}},
                                           OverlapCase{"NoLayer", 0, true, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RayCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    std::uint32_t mask;
    bool triggers;
    const char* hit; // nullptr: none
    float distance;
};

struct Raycast : PhysicsTest, ::testing::WithParamInterface<RayCase> {};

// Unit boxes put each face half a unit before its centre: near at 2.5, far at 5.5, trigger at 1.0,
// front at 2.5 and back at 4.5. A row's distance therefore tells which box was hit, and leaving
// out layer 8 uncovers the box behind.
TEST_P(Raycast, HitsTheNearestColliderOnTheMask) {
    const RayCase& c = GetParam();
    box("near", {3, 0, 0}).setLayer(8);
    box("far", {6, 0, 0});
    SceneObject& trigger = box("trigger", {1.5f, 0, 0});
    trigger.getComponent<BoxCollider>()->setIsTrigger(true);
    // One body of two colliders on different layers, along +z.
    SceneObject& pair = world.createObject("pair");
    pair.transform().setPosition({0, 0, 4});
    box("front", {0, 0, 3}, Vec3::one(), &pair).setLayer(8);
    box("back", {0, 0, 5}, Vec3::one(), &pair);
    body(pair).setConstraints(Constraints::FreezeAll);
    step();

    auto hit = physics.raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers);
    if (!c.hit) {
        EXPECT_FALSE(hit.has_value());
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name(), c.hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // The direction need not have length one: the row with {2, 0, 0} still expects 5.5, a distance
    // in world units and not in multiples of the direction.
    Vec3 expectedPoint = c.origin + c.direction.normalized() * c.distance;
    EXPECT_NEAR(Vec3::distance(hit->point, expectedPoint), 0.0f, 1e-3f);
    // The rays meet the faces head-on, so the surface normal is the exact opposite of the ray and
    // the dot product is -1.
    EXPECT_NEAR(Vec3::dot(hit->normal, c.direction.normalized()), -1.0f, 1e-3f);
    // Only front and back hang below an object with a body; hits on the other boxes must report
    // none.
    EXPECT_EQ(hit->rigidBody != nullptr, std::string(c.hit) == "front" || std::string(c.hit) == "back");
}

// Every layer bit except the eighth.
constexpr std::uint32_t kNotEight = ~(1u << 8);

INSTANTIATE_TEST_SUITE_P(
    Physics, Raycast,
    ::testing::Values(RayCase{"Nearest", {0, 0, 0}, {1, 0, 0}, 100, kAllLayers, false, "near", 2.5f},
                      RayCase{"MaskedOutLayerIgnored", {0, 0, 0}, {2, 0, 0}, 100, kNotEight, false, "far", 5.5f},
                      RayCase{"TriggerWhenAsked", {0, 0, 0}, {1, 0, 0}, 100, kAllLayers, true, "trigger", 1.0f},
                      RayCase{"ShortRayMisses", {0, 0, 0}, {1, 0, 0}, 2, kAllLayers, false, nullptr, 0},
                      RayCase{"NoLayerMisses", {0, 0, 0}, {1, 0, 0}, 100, 0, false, nullptr, 0},
                      RayCase{"ZeroDirectionMisses", {0, 0, 0}, {0, 0, 0}, 100, kAllLayers, false, nullptr, 0},
                      RayCase{"ChildOfABody", {0, 0, 0}, {0, 0, 1}, 100, kAllLayers, false, "front", 2.5f},
                      RayCase{"MaskedChildOfABody", {0, 0, 0}, {0, 0, 1}, 100, kNotEight, false, "back", 4.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ALayerChangeTakesEffectInTheNextQuery) {
    SceneObject& o = box("o", Vec3::zero());
    step();
    EXPECT_TRUE(physics.overlapSphere(Vec3::zero(), 1.0f, 1u << 8).empty());
    // No step follows, so the queries below have to notice the new layer by themselves. The old
    // mask must miss the object as surely as the new one finds it.
    o.setLayer(8);
    EXPECT_EQ(names(physics.overlapSphere(Vec3::zero(), 1.0f, 1u << 8)), std::vector<std::string>{"o"});
    EXPECT_FALSE(physics.raycast({-5, 0, 0}, {1, 0, 0}, 100, kNotEight).has_value());
    ASSERT_TRUE(physics.raycast({-5, 0, 0}, {1, 0, 0}, 100, 1u << 8).has_value());
}

// --- degenerate shapes --------------------------------------------------------------------------------------

struct ZeroScaleCase {
    const char* name;
    std::function<Component&(SceneObject&)> addCollider;
    bool onChild; // the scaled object is a child of the body's object
    bool trigger;
};

struct ZeroScale : PhysicsTest, ::testing::WithParamInterface<ZeroScaleCase> {};

// A collider is scaled to nothing while its body is being pushed, then brought back. The position
// must stay finite and the same collider must be found again.
TEST_P(ZeroScale, DoesNotBreakTheSimulationAndRecovers) {
    const ZeroScaleCase& c = GetParam();
    SceneObject& root = world.createObject("root");
    SceneObject& shaped = c.onChild ? world.createObject("shaped", &root) : root;
    // static_cast checks nothing at run time, so each row's function has to return a component
    // that really is a Collider.
    auto& collider = static_cast<Collider&>(c.addCollider(shaped));
    collider.setIsTrigger(c.trigger);
    RigidBody& rb = body(root);
    // At 0.6 it overlaps the unscaled box row, so a contact may exist at the moment the shape
    // loses its volume.
    box("neighbour", {0.6f, 0, 0});
    step();
    shaped.transform().setLocalScale(Vec3::zero());
    rb.addForce({5, 0, 0}, ForceMode::Impulse);
    step(10);
    EXPECT_TRUE(physics.overlapSphere(root.transform().position(), 0.01f, kAllLayers, true).size() <= 1u)
        << "only the neighbour may be found";
    // Goes from zero to almost zero and back with y kept at 1, so flat shapes and changes between
    // the two states are covered, not just a point.
    for (float s : {0.0f, 1e-9f, 0.0f}) {
        shaped.transform().setLocalScale({s, 1, s});
        step();
    }
    Vec3 p = root.transform().position();
    // A division by a vanished size or mass would spread through the body as NaN or infinity and
    // show here.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));

    shaped.transform().setLocalScale(Vec3::one());
    step();
    auto found = physics.overlapSphere(root.transform().position(), 0.01f, kAllLayers, true);
    // Looked up by address, since the neighbour may be found as well; it has to be the original
    // collider, not just some collider.
    EXPECT_NE(std::find(found.begin(), found.end(), &collider), found.end()) << "back once scaled up";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ZeroScale,
    ::testing::Values(
        ZeroScaleCase{"BoxOnBody", [](SceneObject& o) -> Component& { return o.addComponent<BoxCollider>(); }, false,
                      false},
        ZeroScaleCase{"SphereOnChild", [](SceneObject& o) -> Component& { return o.addComponent<SphereCollider>(); },
                      true, false},
        ZeroScaleCase{"CapsuleOnChild",
                      [](SceneObject& o) -> Component& { return o.addComponent<CapsuleCollider>(0.5f, 2.0f, 0); }, true,
                      false},
        ZeroScaleCase{"CylinderOnBody",
                      [](SceneObject& o) -> Component& { return o.addComponent<CylinderCollider>(0.5f, 1.0f, 2); },
                      false, false},
        ZeroScaleCase{"TriggerOnChild", [](SceneObject& o) -> Component& { return o.addComponent<BoxCollider>(); },
                      true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- scene files --------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, SceneSettingsConfigureBodiesAndColliders) {
    ComponentRegistry registry;
    registerPhysicsComponents(registry);
    // The lookup for other templates has nothing to offer; the description is complete in itself.
    TemplateBuilder builder(world, registry, [](std::string_view) -> const nlohmann::json* { return nullptr; });
    auto description = nlohmann::json::parse(R"({
        "name": "Block",
        "components": [
            {"type": "RigidBody", "mass": 2, "drag": 6, "angularDrag": 20, "useGravity": false, "constraints": 84},
            {"type": "BoxCollider", "size": [2, 1, 2], "center": [0, 0.5, 0], "friction": 0.1}
        ],
        "children": [{"name": "Zone", "components": [{"type": "SphereCollider", "radius": 3, "isTrigger": true}]}]
    })");
    auto tree = builder.build(description, "block.json");
    ASSERT_TRUE(tree);
    // The tree is handed over to the world here; from now on the test works with the returned
    // reference and leaves `tree` alone.
    SceneObject& block = world.adopt(std::move(tree));
    auto* rb = block.getComponent<RigidBody>();
    ASSERT_TRUE(rb);
    EXPECT_EQ(rb->mass(), 2.0f);
    EXPECT_EQ(rb->drag(), 6.0f);
    EXPECT_EQ(rb->angularDrag(), 20.0f);
    EXPECT_FALSE(rb->useGravity());
    // The file gives 84, which is 4 for position y, 16 for rotation x and 64 for rotation z.
    EXPECT_EQ(rb->constraints(),
              Constraints::FreezePositionY | Constraints::FreezeRotationX | Constraints::FreezeRotationZ);
    auto* boxCollider = block.getComponent<BoxCollider>();
    EXPECT_EQ(boxCollider->size(), (Vec3{2, 1, 2}));
    EXPECT_EQ(boxCollider->friction(), 0.1f);
    step();
    EXPECT_EQ(boxCollider->attachedRigidBody(), rb);
    EXPECT_TRUE(block.find("Zone")->getComponent<SphereCollider>()->isTrigger());
    // The box is 1 high and centred at 0.5, so its top is at 1. The Zone sphere of radius 3 would
    // be met earlier, at 3; hitting 1 shows as well that a raycast passes through triggers unless
    // asked otherwise.
    auto hit = physics.raycast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f) << "the centre offset lifts the box";

    nlohmann::json node;
    rb->setVelocity({1, 2, 3});
    rb->describe(node);
    // The y speed of 2 was set but must be reported as 0, because that axis is frozen.
    EXPECT_EQ(node["velocity"], nlohmann::json::array({1.0f, 0.0f, 3.0f})) << "y is frozen";
}

TEST_F(PhysicsTest, NegativeMassDragAndRadiusInAFileKeepTheDefaults) {
    ComponentRegistry registry;
    registerPhysicsComponents(registry);
    TemplateBuilder builder(world, registry, [](std::string_view) -> const nlohmann::json* { return nullptr; });
    auto description = nlohmann::json::parse(R"({"name": "Block", "components": [
        {"type": "RigidBody", "mass": -2, "drag": -1},
        {"type": "SphereCollider", "radius": -3, "bounciness": 2}]})");
    // Empties the log so that the errors counted below come from this build alone.
    log::clearRecent();
    auto tree = builder.build(description, "block.json");
    ASSERT_TRUE(tree);
    // A fresh body supplies the expected values, so the test need not repeat the default numbers.
    const RigidBody defaults;
    EXPECT_EQ(tree->getComponent<RigidBody>()->mass(), defaults.mass());
    EXPECT_EQ(tree->getComponent<RigidBody>()->drag(), defaults.drag());
    EXPECT_GT(tree->getComponent<SphereCollider>()->radius(), 0.0f);
    int errors = 0;
    for (const auto& line : log::recent(8)) {
        if (line.level == log::Level::Error && line.text.starts_with("'block.json' 'Block' ")) ++errors;
    }
    // One error each for mass, drag, radius and bounciness. The prefix makes sure that each names
    // the file and the object.
    EXPECT_EQ(errors, 4);
}

struct AxialCase {
    const char* name;
    const char* type;
    int direction;
    Vec3 scale;
    float halfLength; // expected surface distance from the centre along the axis
    float radius;     // and across it
};

struct AxialSettings : PhysicsTest, ::testing::WithParamInterface<AxialCase> {};

TEST_P(AxialSettings, SceneFilesSizeCapsulesAndCylindersAlongTheirAxis) {
    const AxialCase& c = GetParam();
    ComponentRegistry registry;
    registerPhysicsComponents(registry);
    TemplateBuilder builder(world, registry, [](std::string_view) -> const nlohmann::json* { return nullptr; });
    nlohmann::json description = {
        {"name", "Shape"},
        {"components", {{{"type", c.type}, {"radius", 0.5}, {"height", 3}, {"direction", c.direction}}}}};
    auto tree = builder.build(description, "shape.json");
    ASSERT_TRUE(tree);
    SceneObject& shape = world.adopt(std::move(tree));
    shape.transform().setLocalScale(c.scale);
    auto* axial = shape.getComponent<AxialCollider>();
    ASSERT_TRUE(axial);
    EXPECT_EQ(axial->radius(), 0.5f);
    EXPECT_EQ(axial->height(), 3.0f);
    EXPECT_EQ(axial->direction(), c.direction);
    step();

    // The next axis in turn: 0 gives 1, 1 gives 2 and 2 gives 0. For CylinderScaled this is y,
    // whose own scale is 1, so a radius of 1.5 there proves that the larger scale was used.
    const int across = (c.direction + 1) % 3;
    auto unit = [](int axis) {
        Vec3 v{};
        v[axis] = 1.0f;
        return v;
    };
    // The ray starts 10 out on the axis and aims at the centre, so the distance is 10 minus the
    // half length, for example 10 - 3 = 7.
    auto along = physics.raycast(unit(c.direction) * 10.0f, -unit(c.direction));
    ASSERT_TRUE(along.has_value());
    // Ray tests against curved convex shapes are exact to a few thousandths.
    EXPECT_NEAR(along->distance, 10.0f - c.halfLength, 5e-3f);
    auto side = physics.raycast(unit(across) * 10.0f, -unit(across));
    ASSERT_TRUE(side.has_value());
    EXPECT_NEAR(side->distance, 10.0f - c.radius, 5e-3f);
}

INSTANTIATE_TEST_SUITE_P(Physics, AxialSettings,
                         ::testing::Values(AxialCase{"CapsuleAlongX", "CapsuleCollider", 0, Vec3::one(), 1.5f, 0.5f},
                                           AxialCase{"CylinderAlongZ", "CylinderCollider", 2, Vec3::one(), 1.5f, 0.5f},
                                           // The axis takes its own scale; the radius the larger scale across it.
                                           AxialCase{"CapsuleScaled", "CapsuleCollider", 1, Vec3{1, 2, 3}, 3.0f, 1.5f},
                                           AxialCase{"CylinderScaled", "CylinderCollider", 0, Vec3{2, 1, 3}, 3.0f,
                                                     1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

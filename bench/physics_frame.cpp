// Cost of one physics step with 10, 50 and 200 blocks pulled together, through the engine layer and on bare Bullet.
//
// Both worlds hold the same blocks (unit boxes, drag 6 and 20, no gravity, upright and at floor height, as the
// game's magnet keeps them) on a floor, pulled to the centre every step by a negative explosion force. The bare
// world does the same work by hand: the pull, the drag, the step, copying the poses out and finding touching
// pairs. Prints the median microseconds per 0.02 s step of each, stepped in turn in the same run.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bare_bullet.hpp"
#include "platform/physics/physics_world.hpp"

namespace {

using platform::Vec3;

constexpr float kStep = 0.02f;
// Drag divides the velocity once per step by 1 + drag * step: 1.12 for linear motion and 1.4 for
// spin in the bare world.
constexpr float kDrag = 6.0f;
constexpr float kAngularDrag = 20.0f;
constexpr float kPull = 30.0f;
constexpr float kFriction = 0.4f;
constexpr int kWarmUpSteps = 100;
constexpr int kTimedSteps = 1000;

// Block centres on a jittered grid inside a disc, the same for both worlds.
std::vector<Vec3> layout(int count, float& radius) {
    // The fixed seed gives every run the same layout. The jitter moves a centre by at most 0.15,
    // so neighbours 1.3 apart keep at least 1.0 along that axis and the unit boxes do not start
    // overlapping.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-0.15f, 0.15f);
    const float spacing = 1.3f;
    // The radius of a disc whose area is one 1.3 by 1.3 cell per block, plus one spacing: about
    // 3.62 for 10 blocks and 11.67 for 200.
    radius = std::sqrt(static_cast<float>(count) * spacing * spacing / 3.14159f) + spacing;
    std::vector<Vec3> positions;
    // Fills square rings outwards from the centre and stops at the count. Ten blocks take the
    // centre, the eight around it and one corner of ring 2.
    for (int ring = 0; static_cast<int>(positions.size()) < count; ++ring) {
        for (int i = -ring; i <= ring && static_cast<int>(positions.size()) < count; ++i) {
            for (int j = -ring; j <= ring && static_cast<int>(positions.size()) < count; ++j) {
                // Points inside the square were placed by smaller rings, so only its border is
                // new.
                if (std::max(std::abs(i), std::abs(j)) != ring) continue;
                positions.push_back({i * spacing + jitter(random), 0.5f, j * spacing + jitter(random)});
            }
        }
    }
    return positions;
}

// Pulls with a negative explosion force centred at the blocks' own height, which keeps the pull
// horizontal. The pointers are not owned: the bodies belong to the block objects in the world.
struct Magnet : platform::Component {
    std::vector<platform::RigidBody*> bodies;
    float radius = 0;
    void onPhysicsStep() override {
        for (auto* b : bodies) b->addExplosionForce(-kPull, Vec3{0, 0.5f, 0}, radius, 0.0f, platform::ForceMode::Force);
    }
};

// Gives every block a contact listener, so that the engine's step includes delivering contacts to
// components.
struct BlockContacts : platform::Component {
    int count = 0;
    void onContactBegin(const platform::Contact&) override { ++count; }
    void onContactStay(const platform::Contact&) override { ++count; }
};

struct Ours {
    platform::World world;
    // Built from the world, so it must be declared after it; it is then also destroyed before it.
    platform::PhysicsWorld physics{world};

    Ours(const std::vector<Vec3>& positions, float radius) {
        auto& floor = world.createObject("floor");
        // The floor is 1 thick and centred at -0.5, so its top is at 0 and unit blocks centred at
        // 0.5 rest on it.
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<platform::BoxCollider>(Vec3{60, 1, 60});
        auto& parent = world.createObject("blocks");
        auto& magnet = world.createObject("magnet").addComponent<Magnet>();
        magnet.radius = radius;
        for (const Vec3& p : positions) {
            auto& block = world.createObject("block", &parent);
            block.transform().setPosition(p);
            block.addComponent<platform::BoxCollider>();
            auto& body = block.addComponent<platform::RigidBody>();
            body.setDrag(kDrag);
            body.setAngularDrag(kAngularDrag);
            body.setUseGravity(false);
            // Leaves sliding in x and z and turning about y, the same freedom the bare bodies get
            // from their linear and angular factors.
            body.setConstraints(platform::Constraints::FreezePositionY | platform::Constraints::FreezeRotationX |
                                platform::Constraints::FreezeRotationZ);
            block.addComponent<BlockContacts>();
            magnet.bodies.push_back(&body);
        }
        world.runStarts();
    }
    // The hooks come first so that the magnet's force is already on the bodies when the physics
    // step runs.
    void step() {
        world.runPhysicsStepHooks();
        physics.onPhysicsStep(kStep);
    }
};

// Declaration order matters: the dispatcher needs the configuration, and the world needs all four
// parts above it. Bullet's world does not own the bodies or shapes, so this struct keeps them
// alive. Box shapes take half extents, so 30 here matches the engine floor's 60.
struct Bare {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape blockShape{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape floorShape{btVector3(30, 0.5f, 30)};
    std::unique_ptr<btRigidBody> floor;
    std::vector<std::unique_ptr<btRigidBody>> blocks;
    std::vector<btTransform> poses;
    float radius = 0;
    int touching = 0;

    Bare(const std::vector<Vec3>& positions, float radius_) : radius(radius_) {
        world.setGravity(btVector3(0, 0, 0));
        // Bullet multiplies the two frictions: this gives the layer's 0.4 per pair.
        const float friction = std::sqrt(kFriction);
        // Mass 0 makes the floor static. With no motion state, the pose is set on the body
        // directly.
        btRigidBody::btRigidBodyConstructionInfo floorInfo(0, nullptr, &floorShape);
        floor = std::make_unique<btRigidBody>(floorInfo);
        floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        floor->setFriction(friction);
        world.addRigidBody(floor.get());
        btVector3 inertia;
        blockShape.calculateLocalInertia(1.0f, inertia);
        for (const Vec3& p : positions) {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &blockShape, inertia);
            auto body = std::make_unique<btRigidBody>(info);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            body->setLinearFactor(btVector3(1, 0, 1));
            body->setAngularFactor(btVector3(0, 1, 0));
            body->setFriction(friction);
            // Clears Bullet's default body flags, which switch on its gyroscopic term.
            body->setFlags(0);
            // Without this, blocks that have settled could fall asleep and make the bare steps
            // cheaper.
            body->forceActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get());
            blocks.push_back(std::move(body));
        }
        // readBackStep writes by index and does not resize, so there must be one pose per block.
        poses.resize(blocks.size());
    }
    void step() {
        const btVector3 centre(0, 0.5f, 0);
        for (auto& body : blocks) {
            btVector3 away = body->getWorldTransform().getOrigin() - centre;
            float distance = away.length();
            btVector3 v = body->getLinearVelocity();
            // Nothing is pulled beyond the radius, and the lower bound avoids dividing by zero at
            // the centre. The pull fades linearly: at half the radius it is 15 of the full 30.
            if (distance < radius && distance > 1e-6f) {
                btVector3 force = away * (-kPull * (1.0f - distance / radius) / distance);
                // The mass is 1, so force times step is already the change in velocity: 15 gives
                // 0.3 per step. The linear factor drops the vertical part.
                v += force * kStep * body->getLinearFactor();
            }
            body->setLinearVelocity(v / (1.0f + kDrag * kStep));
            body->setAngularVelocity(body->getAngularVelocity() / (1.0f + kAngularDrag * kStep));
        }
        // With zero substeps allowed, Bullet makes exactly one step of the given length instead of
        // splitting or interpolating time.
        world.stepSimulation(kStep, 0, kStep);
        touching = readBackStep(blocks, poses, dispatcher);
    }
    // The bodies are destroyed before the world because they are declared after it, so they have
    // to be taken out of it first.
    ~Bare() {
        for (auto& body : blocks) world.removeRigidBody(body.get());
        world.removeRigidBody(floor.get());
    }
};

template <typename F> double microseconds(F&& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Only the middle element has to be in place, so a partial ordering of the copy is enough. The
// list must not be empty.
double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

} // namespace

int main() {
    for (int count : {10, 50, 200}) {
        float radius = 0;
        std::vector<Vec3> positions = layout(count, radius);
        // Widens the pull beyond the layout's estimate. With 200 blocks the corner of ring 7 lies
        // about 12.9 out, past 11.67 but inside 16.67, so it is pulled as well.
        radius += 5.0f;
        Ours ours(positions, radius);
        Bare bare(positions, radius);
        // 100 steps, or 2 s of simulated time, draw the blocks together first, so that the timed
        // steps measure a crowded cluster.
        for (int i = 0; i < kWarmUpSteps; ++i) {
            ours.step();
            bare.step();
        }
        std::vector<double> oursTimes;
        std::vector<double> bareTimes;
        // Alternating the two worlds spreads any slowdown of the machine over both sets of
        // samples. A ratio above 1 means the engine layer took longer.
        for (int i = 0; i < kTimedSteps; ++i) {
            oursTimes.push_back(microseconds([&] { ours.step(); }));
            bareTimes.push_back(microseconds([&] { bare.step(); }));
        }
        double o = median(oursTimes);
        double b = median(bareTimes);
        std::printf("bodies=%d ours_us=%.1f bare_us=%.1f ratio=%.2f\n", count, o, b, o / b);
    }
    return 0;
}

// Cost of one game frame of the play scene with 10, 50 and 200 blocks under the magnet, against bare Bullet.
//
// The real play scene (headless, the null renderer) holds the blocks, built from the block template and standing on
// the floor in a checkerboard of four numbers, so that no two touching blocks start equal; its magnet pulls them to
// the centre. One frame of 0.02 s runs one physics step and all the game logic: the magnet, contacts into the blocks,
// the controller's and the blocks' frame work, tweens and routines. 200 blocks do not fit flat inside the rim: that
// case stands on a wider floor of its own (the scene's floor and rim hidden). The bare world holds the same boxes with
// the same masses, drag and constraints on the same floor and does the same work by hand: the pull, the drag, the
// step, copying the poses out and finding touching pairs. Its static colliders are the scene's own (the floor, the
// rim's walls, the lane; the wide floor instead of floor and rim for 200), copied shape for shape. Prints the median
// microseconds per frame of each, run in turn in the same process; standard error also gets the 200 case without the
// danger zone's trigger volumes.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bare_bullet.hpp"
#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_Magnetic.hpp"
#include "platform/app/application.hpp"
#include "platform/core/log.hpp"
#include "platform/host/scripted_host.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/resources/templates.hpp"
#include "platform/storage/memory_store.hpp"
#include "screens/game_assembly.hpp"

namespace {

using namespace platform;
using namespace zintar;

constexpr float kStep = 0.02f;
constexpr float kSpacing = 1.45f;
// Where the scene's floor (radius 7) stops fitting the layout.
constexpr float kSceneFloorRadius = 6.6f;
constexpr int kWarmUpFrames = 100;
constexpr int kTimedFrames = 600;

struct Spot {
    Vec3 position;
    int rung;
};

// Grid points nearest the centre, numbered in a checkerboard of four rungs (neighbours, diagonals too, differ).
std::vector<Spot> layout(int count, float& radius) {
    std::vector<Spot> spots;
    const int half = static_cast<int>(std::sqrt(static_cast<float>(count))) + 2;
    for (int i = -half; i <= half; ++i)
        for (int j = -half; j <= half; ++j)
            spots.push_back({{i * kSpacing, 0, j * kSpacing}, ((i & 1) << 1) | (j & 1)});
    std::sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) {
        return std::hypot(a.position.x, a.position.z) < std::hypot(b.position.x, b.position.z);
    });
    spots.resize(static_cast<std::size_t>(count));
    radius = std::hypot(spots.back().position.x, spots.back().position.z);
    return spots;
}

struct Game {
    std::unique_ptr<Application> app;
    Zintar_GameManager* manager = nullptr;
    std::vector<Zintar_CenterBlockController*> blocks;

    // `dangerZone` false: the danger zone's trigger volumes are hidden (to show what they cost).
    bool start(const std::vector<Spot>& spots, float radius, bool dangerZone = true) {
        AppOptions options;
        options.headless = true;
        options.seed = 7;
        options.scene = "Zintar_Game";
        EngineParts parts = gameParts();
        parts.store = std::make_unique<MemoryStore>();
        parts.host = std::make_unique<ScriptedHost>();
        app = assembleApplication(options, std::move(parts));
        if (!app->start()) return false;
        app->frame(kStep);
        manager = Zintar_GameManager::Instance;
        if (!manager || !Zintar_Magnetic::Instance) return false;
        World& world = app->world();
        if (radius > kSceneFloorRadius) {
            world.find("Center/plane")->setActive(false);
            world.find("Env/Rim")->setActive(false);
            if (!dangerZone) world.find("DeadArea")->setActive(false);
            auto& floor = world.createObject("WideFloor");
            floor.transform().setPosition({0, -0.5f, 0});
            floor.addComponent<BoxCollider>(Vec3{80, 1, 80}).setFriction(0.2f);
        }
        Zintar_Magnetic::Instance->m_Radius = std::max(Zintar_Magnetic::Instance->m_Radius, radius + 3.0f);
        auto& templates = world.require<Templates>();
        for (const Spot& spot : spots) {
            SceneObject* made = templates.instantiate(manager->centerBlockPre, spot.position, Quat::identity(),
                                                      manager->CenterBlockParent());
            if (!made) return false;
            auto* block = made->getComponent<Zintar_CenterBlockController>();
            manager->ChangeLayer(*made, "Min");
            block->Init(*manager->ladderEntry(spot.rung, "bench"), spot.rung);
            block->PosCheek();
            manager->centerBlockList.emplace_back(block);
            blocks.push_back(block);
        }
        return true;
    }
    void frame() { app->frame(kStep); }
    std::size_t inPlay() const { return manager->CenterBlockList().size(); }
};

// The shape of a collider at its object's scale, as the physics layer makes it; nullptr for one it does not copy.
std::unique_ptr<btCollisionShape> shapeOf(const Collider& collider, Vec3 scale) {
    const Vec3 a{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        const Vec3 size = box->size();
        return std::make_unique<btBoxShape>(btVector3(size.x * a.x, size.y * a.y, size.z * a.z) * 0.5f);
    }
    if (const auto* cylinder = dynamic_cast<const CylinderCollider*>(&collider);
        cylinder && cylinder->direction() == 1) {
        const float r = cylinder->radius() * std::max(a.x, a.z);
        return std::make_unique<btCylinderShape>(btVector3(r, cylinder->height() * a.y * 0.5f, r));
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider))
        return std::make_unique<btSphereShape>(sphere->radius() * std::max({a.x, a.y, a.z}));
    return nullptr;
}

struct Bare {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::vector<std::unique_ptr<btRigidBody>> blocks;
    std::vector<btTransform> poses;
    float radius = 0;
    float pull = 0;
    int touching = 0;

    Bare(const World& scene, const std::vector<Zintar_CenterBlockController*>& from, float radius_, float pull_)
        : radius(radius_), pull(pull_) {
        world.setGravity(btVector3(0, 0, 0));
        for (const SceneObject* root : scene.roots()) copyStatics(*root);
        for (const auto* block : from) {
            const Vec3 p = block->transform().position();
            const float size = block->transform().localScale().x;
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(size, size, size) * 0.5f));
            const float mass = block->mRigidbody->mass();
            btVector3 inertia;
            shapes.back()->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
            auto body = std::make_unique<btRigidBody>(info);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            body->setLinearFactor(btVector3(1, 0, 1));
            body->setAngularFactor(btVector3(0, 1, 0));
            body->setFriction(0.4f);
            body->forceActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get());
            blocks.push_back(std::move(body));
        }
        poses.resize(blocks.size());
    }
    // Every solid collider of the scene on an object without a rigid body, where it stands.
    void copyStatics(const SceneObject& object) {
        if (!object.activeInHierarchy()) return;
        if (object.getComponentInParent<RigidBody>()) return;
        for (const Collider* collider : object.getComponents<Collider>()) {
            if (!collider->enabled() || collider->isTrigger()) continue;
            const Transform& t = object.transform();
            auto shape = shapeOf(*collider, t.lossyScale());
            if (!shape) {
                std::fprintf(stderr, "  (the bare world leaves out a collider of %s)\n", object.path().c_str());
                continue;
            }
            const Quat q = t.rotation();
            const Vec3 p = t.position() + q * Vec3::scale(collider->center(), t.lossyScale());
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
            auto body = std::make_unique<btRigidBody>(info);
            body->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)));
            body->setFriction(collider->friction());
            world.addRigidBody(body.get());
            shapes.push_back(std::move(shape));
            statics.push_back(std::move(body));
        }
        for (const auto& child : object.children()) copyStatics(*child);
    }
    void frame() {
        const btVector3 centre(0, 0, 0);
        for (auto& body : blocks) {
            btVector3 away = body->getWorldTransform().getOrigin() - centre;
            const float distance = away.length();
            btVector3 v = body->getLinearVelocity();
            if (distance < radius && distance > 1e-6f) {
                const btVector3 force = away * (-pull * (1.0f - distance / radius) / distance);
                v += force * (kStep / body->getMass()) * body->getLinearFactor();
            }
            body->setLinearVelocity(v / (1.0f + Zintar_CenterBlockController::kBodyDrag * kStep));
            body->setAngularVelocity(body->getAngularVelocity() /
                                     (1.0f + Zintar_CenterBlockController::kBodyAngularDrag * kStep));
        }
        world.stepSimulation(kStep, 0, kStep);
        touching = readBackStep(blocks, poses, dispatcher);
    }
    ~Bare() {
        for (auto& body : blocks) world.removeRigidBody(body.get());
        for (auto& body : statics) world.removeRigidBody(body.get());
    }
};

template <typename F> double microseconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

} // namespace

int main() {
    // What the scene costs without blocks (UI layout, the null renderer's pass, the controller), on standard error.
    {
        Game empty;
        float radius = 0;
        if (!empty.start({}, radius)) {
            std::fprintf(stderr, "bench_game_frame: the play scene did not start\n");
            return 1;
        }
        for (int i = 0; i < kWarmUpFrames; ++i) empty.frame();
        std::vector<double> times;
        for (int i = 0; i < kTimedFrames; ++i) times.push_back(microseconds([&] { empty.frame(); }));
        std::fprintf(stderr, "scene without blocks: frame_us=%.1f\n", median(times));
    }
    log::Options quiet;
    quiet.minimumLevel = log::Level::Warning;
    log::configure(quiet);
    // The last pass, on standard error: 200 blocks again with the danger zone hidden. On the wide floor the outer
    // blocks lie inside its ring of trigger cylinders, whose box-cylinder tests bare Bullet does not make.
    const std::vector<std::pair<int, bool>> cases = {{10, true}, {50, true}, {200, true}, {200, false}};
    for (const auto& [count, dangerZone] : cases) {
        float radius = 0;
        const std::vector<Spot> spots = layout(count, radius);
        Game game;
        if (!game.start(spots, radius, dangerZone)) {
            std::fprintf(stderr, "bench_game_frame: the play scene did not start\n");
            return 1;
        }
        const Zintar_Magnetic& magnet = *Zintar_Magnetic::Instance;
        Bare bare(game.app->world(), game.blocks, magnet.m_Radius, magnet.m_Force);
        for (int i = 0; i < kWarmUpFrames; ++i) {
            game.frame();
            bare.frame();
        }
        std::vector<double> gameTimes;
        std::vector<double> bareTimes;
        for (int i = 0; i < kTimedFrames; ++i) {
            gameTimes.push_back(microseconds([&] { game.frame(); }));
            bareTimes.push_back(microseconds([&] { bare.frame(); }));
        }
        const double g = median(gameTimes);
        const double b = median(bareTimes);
        // The magnet's share of the game frame (one pass more than the frames had), on standard error.
        std::vector<double> magnetTimes;
        for (int i = 0; i < 200; ++i)
            magnetTimes.push_back(microseconds([&] { Zintar_Magnetic::Instance->Attract(); }));
        if (!dangerZone) {
            std::fprintf(stderr, "  bodies=%d without the danger zone: game_us=%.1f bare_us=%.1f ratio=%.2f\n", count,
                         g, b, g / b);
            continue;
        }
        std::printf("bodies=%d game_us=%.1f bare_us=%.1f ratio=%.2f\n", count, g, b, g / b);
        std::fflush(stdout);
        std::fprintf(stderr, "  magnet_us=%.1f\n", median(magnetTimes));
        if (game.inPlay() != static_cast<std::size_t>(count))
            std::fprintf(stderr, "  (%zu blocks left after merges)\n", game.inPlay());
    }
    return 0;
}

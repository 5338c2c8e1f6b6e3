/*
 * Checks how blocks built from the shipped templates look, merge, collect coins, animate and react
 * to a shot. The fixture holds a small world with physics, animation and routines; a test builds
 * blocks with block(), moves time on with frame() or frames() where it needs to, then reads the
 * controllers' state, the recorded merges or the recent log. The merge handler only records its
 * pair here, so merged blocks stay in the world and keep touching. Suites with parameters derive
 * from the same fixture and run one body over a table of cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_CoinController.hpp"
#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_GameManagerModel.hpp"
#include "board/Zintar_ShootBlockController.hpp"
#include "board/board_components.hpp"
#include "platform/anim/anim_components.hpp"
#include "platform/anim/animation_system.hpp"
#include "platform/anim/line_renderer.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/render_components.hpp"
#include "platform/resources/templates.hpp"
#include "platform/routine/routine_scheduler.hpp"
#include "platform/scene/layers.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"
#include "sdk/framework/sdk_statics.hpp"

using namespace platform;
using namespace zintar;

namespace {

constexpr const char* kCenterBlock = "Zintar/Block/CenterBlock";
constexpr const char* kShootBlock = "Zintar/Block/ShootBlock";
// Seconds in a default frame, and in the physics step whatever dt a test gives to frame().
constexpr float kFrame = 0.02f;

// A world with physics, animation, routines and the SDK's timers that builds blocks from the shipped templates, beside
// a game manager reading the shipped configuration. Merges are counted instead of run.
class BlockTest : public ::testing::Test {
protected:
    // Order matters: services, component types and layers have to be in place before objects that
    // look them up are made, and the manager and its model before a block is built from their
    // configuration.
    void SetUp() override {
        world_.setService<Resources>(&resources_);
        world_.setService<Templates>(&templates_);
        addAnimComponents(registry_);
        registerPhysicsComponents(registry_);
        registerRenderComponents(registry_);
        registerBoardComponents(registry_);
        world_.layers().define(8, "Min");
        world_.layers().define(9, "EnvPoint");
        world_.createObject("Timers").addComponent<pomeru::PomeruSDKTimer>();

        SceneObject& gm = world_.createObject("GameManager");
        model_ = &gm.addComponent<Zintar_GameManagerModel>();
        manager_ = &gm.addComponent<Zintar_GameManager>();
        // Its start-up builds a whole board; the blocks need only its configuration queries.
        manager_->setEnabled(false);
        manager_->InitplayerTextureDic();
        ASSERT_TRUE(model_->IsValid()) << model_->ErrorText();

        // The handler is a static that outlives the fixture, and the lambda holds this; TearDown
        // has to clear it, or a later contact would write into a destroyed merges_.
        Zintar_CenterBlockController::mergeHandler =
            [this](Zintar_CenterBlockController& a, Zintar_CenterBlockController& b) { merges_.emplace_back(&a, &b); };
        // Drops what set-up logged, so that the log checks see only lines from the test itself.
        log::clearRecent();
    }
    void TearDown() override { Zintar_CenterBlockController::mergeHandler = nullptr; }

    // Instantiates the template, then calls Init with the number and scale index, then PosCheek. A
    // block made at y 0 ends with its centre at half its scale, for instance 0.625 for scale 1.25.
    Zintar_CenterBlockController& block(const std::string& num, int index, Vec3 position,
                                        const char* path = kCenterBlock) {
        SceneObject* object = templates_.instantiate(path, position, Quat::identity());
        EXPECT_NE(object, nullptr) << path;
        auto* controller = object->getComponent<Zintar_CenterBlockController>();
        controller->Init(num, index);
        controller->PosCheek();
        return *controller;
    }

    // One frame in the application's order, with one physics step.
    void frame(float dt = kFrame) {
        // The clock moves first so that hooks, routines and animation work with the new time.
        // Destroys run last, so an object destroyed during the frame is gone, and a Ref to it
        // empty, when frame() returns.
        world_.clock().advance(dt);
        world_.runStarts();
        world_.runPhysicsStepHooks();
        physics_.onPhysicsStep(kFrame);
        world_.runFrameHooks();
        routines_.runFrame();
        animation_.onAnimate(world_.clock().deltaTime());
        world_.runLateFrameHooks();
        world_.processDestroys();
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) frame(dt);
    }

    static std::vector<std::string> linesAtLeast(log::Level level) {
        std::vector<std::string> lines;
        for (const auto& line : log::recent(64))
            if (line.level >= level) lines.push_back(line.text);
        return lines;
    }
    static bool logged(std::string_view part) {
        for (const auto& line : log::recent(64))
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }

    Resources resources_{{ZINTAR_ASSETS_DIR}};
    ComponentRegistry registry_;
    // Before the world, so that the SDK's statics are reset after its objects are gone.
    pomeru::SdkBinding sdk_{world_};
    World world_;
    // These are built on world_, so they are declared after it and destroyed before it.
    PhysicsWorld physics_{world_};
    AnimationSystem animation_{world_, &resources_};
    RoutineScheduler routines_{world_};
    Templates templates_{world_, resources_, registry_};
    Zintar_GameManagerModel* model_ = nullptr;
    Zintar_GameManager* manager_ = nullptr;
    // One entry for each handler call, in the handler's argument order, which MergeAnimation
    // checks.
    std::vector<std::pair<Zintar_CenterBlockController*, Zintar_CenterBlockController*>> merges_;
};

struct InitCase {
    const char* num;
    // The scale index; in these cases it is the power of two less one: 2 gives 0, 64 (2 to the
    // 6th) gives 5 and 1K (2 to the 10th) gives 9.
    int index;
    int skin;
    const char* model; // the colliderOBJ path below the skin child
};

class BlockInit : public BlockTest, public ::testing::WithParamInterface<InitCase> {};

// Runs each case on both templates, as a centre block and a shoot block must look alike. No frame
// is run, so two blocks at the same spot cause no contact.
TEST_P(BlockInit, NumberedBlockShowsItsSkinNumberAndSize) {
    const InitCase& c = GetParam();
    manager_->currentSkinID = c.skin;
    for (const char* path : {kCenterBlock, kShootBlock}) {
        Zintar_CenterBlockController& b = block(c.num, c.index, {0, 0, 0}, path);
        SCOPED_TRACE(path);
        EXPECT_EQ(b.object().name(), c.num);
        EXPECT_EQ(b.MScale(), c.index);
        EXPECT_EQ(b.skinID, c.skin);
        // The scale is uniform and grows with the index: 0 gives 1.1, 5 gives 1.475 and 9 gives
        // 1.775, whose centre then lies at 0.8875 so that the block stands on the floor.
        EXPECT_FLOAT_EQ(b.transform().localScale().x, 1.1f + 0.075f * static_cast<float>(c.index));
        EXPECT_FLOAT_EQ(b.transform().localScale().y, b.transform().localScale().x);
        EXPECT_FLOAT_EQ(b.transform().position().y, b.transform().localScale().y * 0.5f);
        for (const auto& child : b.object().children())
            EXPECT_EQ(child->activeSelf(), child->name() == std::to_string(c.skin)) << child->name();

        ASSERT_TRUE(b.numMeshRen);
        EXPECT_EQ(&b.numMeshRen->object(), b.object().find(std::to_string(c.skin) + "/Quad/QuadMesh"));
        EXPECT_TRUE(b.numMeshRen->object().activeInHierarchy());
        const Material& decal = b.numMeshRen->material();
        EXPECT_EQ(decal.textureOffset, manager_->GetModelTexOffset(c.num));
        EXPECT_EQ(decal.texture, "Zintar/Textures/decal_num_1");
        // A tile is a quarter of the texture wide and an eighth high, so the offset picks one of 4
        // x 8 = 32 cells and must match the number.
        EXPECT_EQ(decal.textureTiling, (Vec2{0.25f, 0.125f}));

        ASSERT_TRUE(b.colliderOBJ);
        EXPECT_EQ(b.colliderOBJ.get(), b.object().find(std::to_string(c.skin) + "/" + c.model));
        EXPECT_NE(b.colliderOBJ->getComponent<Collider>(), nullptr);
        const Color colour = manager_->GetColor(c.num);
        ASSERT_TRUE(b.modelMaterial);
        EXPECT_EQ(b.modelMaterial->material().color.r, colour.r);
        EXPECT_EQ(b.modelMaterial->material().color.g, colour.g);
        EXPECT_EQ(b.modelMaterial->material().color.b, colour.b);
        if (c.skin == Zintar_CenterBlockController::kBottleSkin) {
            ASSERT_TRUE(b.modelMaterial2);
            EXPECT_EQ(b.modelMaterial2->material().color, colour);
        }
    }
    EXPECT_TRUE(linesAtLeast(log::Level::Warning).empty()) << linesAtLeast(log::Level::Warning).front();
}

// Each of the skins 1 to 5 once; skin 2 is the one whose collider lies a level deeper, in
// model/bottle.
INSTANTIATE_TEST_SUITE_P(Skins, BlockInit,
                         ::testing::Values(InitCase{"2", 0, 1, "model"}, InitCase{"64", 5, 2, "model/bottle"},
                                           InitCase{"1K", 9, 3, "model"}, InitCase{"512", 8, 4, "model"},
                                           InitCase{"4", 1, 5, "model"}));

TEST_F(BlockTest, BlackBlockIsBlackWithoutANumberAtItsOwnSize) {
    for (int skin : {1, 2}) {
        manager_->currentSkinID = skin;
        Zintar_CenterBlockController& b = block("black", 3, {0, 0, 0});
        SCOPED_TRACE(skin);
        EXPECT_EQ(b.object().name(), "black");
        EXPECT_FLOAT_EQ(b.transform().localScale().x, 1.475f);
        ASSERT_TRUE(b.numMeshRen);
        EXPECT_FALSE(b.numMeshRen->object().activeInHierarchy());
        EXPECT_EQ(b.modelMaterial->material().color.r, 0.0f);
        EXPECT_EQ(b.modelMaterial->material().color.g, 0.0f);
        EXPECT_EQ(b.modelMaterial->material().color.b, 0.0f);
        if (skin == 2) {
            EXPECT_EQ(b.modelMaterial2->material().color, Color::black());
        }
    }
    EXPECT_TRUE(linesAtLeast(log::Level::Error).empty());
}

TEST_F(BlockTest, ReInitFollowsTheNewSkinAndTheStoredScaleIndex) {
    Zintar_CenterBlockController& black = block("black", 4, {0, 0, 0});
    Zintar_CenterBlockController& numbered = block("16", 2, {3, 0, 0});
    manager_->currentSkinID = 3;
    for (auto* b : {&black, &numbered}) {
        // The skin change shows the new skin's child before it asks the blocks to rebuild.
        for (const auto& child : b->object().children()) child->setActive(child->name() == "3");
        b->ReInit();
        EXPECT_EQ(b->skinID, 3);
        EXPECT_EQ(&b->numMeshRen->object(), b->object().find("3/Quad/QuadMesh"));
        EXPECT_EQ(b->colliderOBJ.get(), b->object().find("3/model"));
    }
    // Building gave a black block 1.475 in the test above, but ReInit goes by the stored index: 4
    // gives 1.4.
    EXPECT_FLOAT_EQ(black.transform().localScale().x, 1.1f + 0.075f * 4);
    EXPECT_FALSE(black.numMeshRen->object().activeInHierarchy());
    EXPECT_EQ(black.modelMaterial->material().color.r, 0.0f);
    // 16 was given index 2, not the 3 its value suggests, so 1.25 shows that the size comes from
    // the index and not from the number.
    EXPECT_FLOAT_EQ(numbered.transform().localScale().x, 1.1f + 0.075f * 2);
    EXPECT_TRUE(numbered.numMeshRen->object().activeInHierarchy());
    EXPECT_EQ(numbered.numMeshRen->material().textureOffset, manager_->GetModelTexOffset("16"));
}

struct PairCase {
    const char* a;
    const char* b;
    bool merges;
};

class BlockPair : public BlockTest, public ::testing::WithParamInterface<PairCase> {};

// Both blocks hear the contact; only the first handler may merge them.
TEST_P(BlockPair, TouchingBlocksMergeOnlyWhenEqual) {
    const PairCase& c = GetParam();
    // Both blocks get index 2 whatever their number, so 8 and 16 have the same size and only the
    // number can keep them apart.
    Zintar_CenterBlockController& a = block(c.a, 2, {0, 0, 0});
    Zintar_CenterBlockController& b = block(c.b, 2, {1.2f, 0, 0});
    frames(5);
    if (c.merges) {
        // Five frames of contact, heard by two blocks, must still give exactly one call. Which
        // block makes it is not fixed, so either order passes.
        ASSERT_EQ(merges_.size(), 1u);
        EXPECT_TRUE((merges_[0] == std::pair{&a, &b}) || (merges_[0] == std::pair{&b, &a}));
        EXPECT_TRUE(a.isClear);
        EXPECT_TRUE(b.isClear);
    } else {
        EXPECT_TRUE(merges_.empty());
        EXPECT_FALSE(a.isClear);
        EXPECT_FALSE(b.isClear);
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, BlockPair,
                         ::testing::Values(PairCase{"8", "8", true}, PairCase{"black", "black", true},
                                           PairCase{"black", "8", false}, PairCase{"8", "16", false}));

TEST_F(BlockTest, ContinuingContactIsExaminedOnlyWhenReArmed) {
    Zintar_CenterBlockController& a = block("8", 2, {0, 0, 0});
    Zintar_CenterBlockController& b = block("8", 2, {1.2f, 0, 0});
    // Switched off before the first frame, so the contact begins while neither block may merge and
    // is already an ongoing one when merging is switched on again.
    a.SetCanMerge(false);
    b.SetCanMerge(false);
    frames(3);
    ASSERT_TRUE(merges_.empty());
    // Re-enabled while touching (as at the end of a layout): the next step merges them, once.
    a.SetCanMerge(true);
    b.SetCanMerge(true);
    frames(3);
    EXPECT_EQ(merges_.size(), 1u);
    // The examination uses up the re-arming, so later steps of the same contact are not looked at
    // again.
    EXPECT_FALSE(a.canCheckStay);
    EXPECT_FALSE(b.canCheckStay);
}

struct CoinCase {
    float secondsAfterShot;
    bool collected;
};

class CoinWindow : public BlockTest, public ::testing::WithParamInterface<CoinCase> {};

// The coin is made only after the wait, so it first touches the block at the tested age of the
// shot: 19 frames of 0.1 s for 1.9 s, or 21 for 2.1 s. The contact comes one frame of 0.02 s
// later, still on the same side of the 2 s limit.
TEST_P(CoinWindow, ShotBlockCollectsCoinsForTwoSeconds) {
    Zintar_CenterBlockController& b = block("8", 2, {0, 0, 0});
    b.canCoin = true; // what a shot sets
    // Adding 0.5 before the cast rounds to the nearest count; a quotient just below a whole number
    // would otherwise lose a frame.
    const int steps = static_cast<int>(GetParam().secondsAfterShot / 0.1f + 0.5f);
    frames(steps, 0.1f);
    SceneObject& coin = world_.createObject("Coin3");
    coin.transform().setPosition({0.9f, 0.5f, 0});
    coin.addComponent<SphereCollider>(0.4f);
    coin.addComponent<Zintar_CoinController>();
    Ref<SceneObject> ref(&coin);
    frame();
    // Without tweens a collected coin goes at once.
    EXPECT_EQ(!ref, GetParam().collected);
    EXPECT_TRUE(merges_.empty());
}

INSTANTIATE_TEST_SUITE_P(Times, CoinWindow, ::testing::Values(CoinCase{1.9f, true}, CoinCase{2.1f, false}));

TEST_F(BlockTest, CoinsAreIgnoredWithoutAShot) {
    block("8", 2, {0, 0, 0});
    SceneObject& coin = world_.createObject("Coin1");
    coin.transform().setPosition({0.9f, 0.5f, 0});
    coin.addComponent<SphereCollider>(0.4f);
    auto& controller = coin.addComponent<Zintar_CoinController>();
    // canCoin is left as building made it, so contact at the spot where CoinWindow collects has no
    // effect.
    frames(2);
    EXPECT_FALSE(controller.Collected());
}

struct HalfCase {
    float secondsIntoClip;
    bool merges;
};

class MergeAnimation : public BlockTest, public ::testing::WithParamInterface<HalfCase> {};

// The merge clip lasts 0.6 s: a partner arriving in its first 0.3 s is refused, one arriving later merges.
TEST_P(MergeAnimation, FirstHalfRefusesMergesSecondHalfAllowsThem) {
    Zintar_CenterBlockController& result = block("8", 2, {0, 0, 0});
    result.PlayMergeAnimation(manager_->mergeAnima);
    EXPECT_FALSE(result.CanMerge());
    EXPECT_TRUE(manager_->isMerge);
    // 0.2 s is 10 frames, and the two frames with the partner end at 0.24 s, still inside the
    // refusing half. 0.36 s is 18 frames and already past 0.3 s.
    const int steps = static_cast<int>(GetParam().secondsIntoClip / kFrame + 0.5f);
    frames(steps);
    EXPECT_EQ(result.object().getComponent<RigidBody>(), nullptr);
    EXPECT_EQ(result.CanMerge(), GetParam().merges);
    EXPECT_EQ(manager_->isMerge, !GetParam().merges);

    Zintar_CenterBlockController& partner = block("8", 2, {1.2f, 0, 0});
    frames(2);
    if (GetParam().merges) {
        ASSERT_EQ(merges_.size(), 1u);
        // The newcomer is the first argument and the block already in place the second.
        EXPECT_EQ(merges_[0].first, &partner);
        EXPECT_EQ(merges_[0].second, &result);
    } else {
        EXPECT_TRUE(merges_.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Halves, MergeAnimation, ::testing::Values(HalfCase{0.2f, false}, HalfCase{0.36f, true}));

TEST_F(BlockTest, MergeAnimationEndsWithTheTargetCheckAndABodyBack) {
    Zintar_CenterBlockController& result = block("8", 2, {0, 0, 0});
    const RigidBody* templateBody = result.mRigidbody.get();
    // Mass and constraints are copied now, since PlayMergeAnimation takes the body away and
    // templateBody must not be used after that.
    const float mass = templateBody->mass();
    const Constraints constraints = templateBody->constraints();
    result.PlayMergeAnimation(manager_->mergeAnima);
    ASSERT_TRUE(result.mAnimator->enabled());
    // 44 frames make 0.88 s, just short of 1.5 x 0.6 = 0.9 s; the three further frames below reach
    // 0.94 s.
    frames(static_cast<int>(0.88f / kFrame));
    EXPECT_EQ(result.object().getComponent<RigidBody>(), nullptr) << "before one and a half clip lengths";
    frames(3);
    RigidBody* body = result.object().getComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    // The body is a new one, so the controller's reference has to be set again, along with drag,
    // mass and constraints.
    EXPECT_EQ(result.mRigidbody.get(), body);
    EXPECT_FLOAT_EQ(body->drag(), 6.0f);
    EXPECT_FLOAT_EQ(body->angularDrag(), 20.0f);
    EXPECT_FALSE(body->useGravity());
    EXPECT_FLOAT_EQ(body->mass(), mass);
    EXPECT_EQ(body->constraints(), constraints);
    EXPECT_FALSE(result.mAnimator->enabled());
    EXPECT_FALSE(manager_->isMerge);
    // The pop ends at the block's rest pose.
    EXPECT_EQ(result.object().find("1")->transform().localScale(), Vec3::one());
}

TEST_F(BlockTest, TemplatesKeepBlocksUprightOnTheFloor) {
    for (const char* path : {kCenterBlock, kShootBlock}) {
        Zintar_CenterBlockController& b = block("2", 0, {0, 0, 0}, path);
        SCOPED_TRACE(path);
        RigidBody* body = b.mRigidbody.get();
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->drag(), 6.0f);
        EXPECT_FLOAT_EQ(body->angularDrag(), 20.0f);
        EXPECT_FALSE(body->useGravity());
        // Leaves movement along x and z and turning about y, so a block can slide and spin on the
        // floor but not rise or tip over.
        EXPECT_EQ(body->constraints(),
                  Constraints::FreezePositionY | Constraints::FreezeRotationX | Constraints::FreezeRotationZ);
        ASSERT_TRUE(b.mAnimator);
        EXPECT_FALSE(b.mAnimator->enabled()) << "idle blocks do not animate";
        for (const char* state : {"shoot", "merge", "bomb"}) EXPECT_TRUE(b.mAnimator->hasState(state)) << state;
        for (int skin = 1; skin <= 5; ++skin) {
            EXPECT_NE(b.object().find(std::to_string(skin) + "/Quad/QuadMesh"), nullptr) << skin;
            EXPECT_NE(b.object().find(std::to_string(skin) + "/model"), nullptr) << skin;
        }
    }
    EXPECT_TRUE(linesAtLeast(log::Level::Warning).empty()) << linesAtLeast(log::Level::Warning).front();
}

// CanMerge stays false until Shoot turns it on, so a waiting block can't merge with one that
// touches it.
TEST_F(BlockTest, ShootBlockWaitsHiddenLineAndOutOfMerges) {
    Zintar_CenterBlockController& b = block("4", 1, {0, 0, -12}, kShootBlock);
    SceneObject* line = b.object().find("LineEffect");
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->activeSelf());
    EXPECT_NE(line->getComponent<LineRenderer>(), nullptr);
    EXPECT_FALSE(b.CanMerge());
}

TEST_F(BlockTest, ShootAnimationEnablesShootingWhenItHasEnded) {
    Zintar_CenterBlockController& b = block("4", 1, {0, 0, -12}, kShootBlock);
    auto* shoot = b.object().getComponent<Zintar_ShootBlockController>();
    manager_->canShoot = false;
    shoot->PlayShootAnimation(manager_->shootAnima, "4", true);
    // 50 frames reach 1.0 s and the 7 below (0.15 / 0.02 = 7.5, cut) reach 1.14 s, so shooting has
    // to come on between the two.
    frames(static_cast<int>(1.0f / kFrame));
    EXPECT_FALSE(manager_->canShoot) << "still appearing";
    frames(static_cast<int>(0.15f / kFrame));
    EXPECT_TRUE(manager_->canShoot);
    EXPECT_FALSE(b.mAnimator->enabled());
    // The landing leaves the model at rest at the block's origin.
    const Transform& skin = b.object().find("1")->transform();
    EXPECT_EQ(skin.localScale(), Vec3::one());
    EXPECT_EQ(skin.localPosition(), Vec3::zero());
}

struct ShotCase {
    Vec3 shootPoint;
    int force;
};

class Shot : public BlockTest, public ::testing::WithParamInterface<ShotCase> {};

// The impulse is (shoot point - block) x force: the farther the point and the larger the force, the faster the block,
// always along the floor (the body does not move vertically).
TEST_P(Shot, PushesTheBlockAndOpensItsWindows) {
    Zintar_CenterBlockController& b = block("4", 1, {0, 0, -12}, kShootBlock);
    SceneObject& point = world_.createObject("ShootPoint");
    point.transform().setPosition(GetParam().shootPoint);
    // Read after building, which has already raised the block to half its scale: 1.1 + 0.075 gives
    // 1.175, so y is 0.5875.
    const Vec3 from = b.transform().position();
    const float mass = b.mRigidbody->mass();
    b.object().getComponent<Zintar_ShootBlockController>()->Shoot(point, GetParam().force);
    EXPECT_TRUE(b.canCoin);
    EXPECT_TRUE(b.CanMerge());
    EXPECT_EQ(b.object().layer(), *world_.layers().byName("Min"));
    frame();
    // Impulse over mass gives the velocity. For the point at z -8.5 and force 6 that is 3.5 x 6 =
    // 21 over the mass along z.
    Vec3 expected = (GetParam().shootPoint - from) * (static_cast<float>(GetParam().force) / mass);
    expected.y = 0;
    // One step of drag 6 has acted.
    expected = expected / (1.0f + 6.0f * kFrame);
    const Vec3 velocity = b.mRigidbody->velocity();
    EXPECT_NEAR(velocity.x, expected.x, 1e-3f);
    EXPECT_NEAR(velocity.y, 0.0f, 1e-6f);
    EXPECT_NEAR(velocity.z, expected.z, 1e-3f);
}

// The third point is high, at 2.0, and still must give no vertical speed. The fourth shares the
// block's x and z, so the velocity is zero, yet the coin and merge windows have to open.
INSTANTIATE_TEST_SUITE_P(Points, Shot,
                         ::testing::Values(ShotCase{{0, 0.6f, -8.5f}, 6}, ShotCase{{0, 0.6f, -8.5f}, 2},
                                           ShotCase{{3, 2.0f, -9}, 6}, ShotCase{{0, 0.6f, -12}, 6}));

} // namespace

/*
 * Plays the assembled game headless and checks what taps, drags and waiting do to the waiting
 * block, the board, the aiming line and the idle finger. The fixture starts the application on an
 * in-memory store and a scripted host, and time moves only when a test runs frames. Tests mostly
 * wait until shooting is enabled, put pointer events into the input, run frames so the game
 * handles them, and then read the manager and the scene objects. The waiting block changes with
 * each shot, so a test takes hold of it before it fires.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_Magnetic.hpp"
#include "board/Zintar_Rotate.hpp"
#include "board/Zintar_ShootBlockController.hpp"
#include "board/Zintar_UserHandle.hpp"
#include "platform/anim/line_renderer.hpp"
#include "platform/anim/skeleton_player.hpp"
#include "platform/app/application.hpp"
#include "platform/core/log.hpp"
#include "platform/host/scripted_host.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/layers.hpp"
#include "platform/storage/memory_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/rect_layout.hpp"
#include "screens/Zintar_DaoJuPanel.hpp"
#include "screens/Zintar_ShakeCamera.hpp"
#include "screens/game_assembly.hpp"

using namespace platform;
using namespace zintar;

namespace {

// The step handed to each frame, so 60 frames make one second of game time whatever the real speed
// of the run.
constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kShootControl = "Canvas/BG/ShootButton";

// The shipped play scene, confirmed, with its opening layout down; the player acts through the real pointer.
class ShootTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppOptions options;
        options.headless = true;
        options.seed = 7;
        options.scene = "Zintar_Game";
        options.assetRoots = {ZINTAR_ASSETS_DIR};
        EngineParts parts = gameParts();
        // The store and the host have to be set before the parts are moved into the application.
        // With them in memory, a run neither finds nor leaves a saved game.
        parts.store = std::make_unique<MemoryStore>();
        parts.host = std::make_unique<ScriptedHost>();
        app_ = assembleApplication(options, std::move(parts));
        ASSERT_TRUE(app_->start());
        frames(1);
        manager_ = Zintar_GameManager::Instance;
        ASSERT_NE(manager_, nullptr);
        // These follow single blocks: the magnet keeps them flat but does not pull them into merges.
        Zintar_Magnetic::Instance->m_Force = 0;
        find("Canvas/BG/TargetPanel/BG/ConfirmButton")->getComponent<Button>()->onClick.invoke();
        // logged() searches the recent lines, so those written during start-up must go or they
        // could satisfy a test that looks for a message of its own.
        log::clearRecent();
    }
    void TearDown() override { app_.reset(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) app_->frame(kFrame);
    }
    // Rounds up to whole frames, so a wait is not cut short: 0.21 s is 12.6 frames and runs 13.
    void seconds(float s) { frames(static_cast<int>(std::ceil(s / kFrame))); }
    // Until the waiting block has appeared and shooting is enabled.
    void untilReady() {
        // The cap of 600 frames, ten seconds, turns a block that does not become ready into a
        // failed assertion instead of an endless loop.
        for (int i = 0; i < 600 && !manager_->canShoot; ++i) frames(1);
        ASSERT_TRUE(manager_->canShoot);
        ASSERT_NE(manager_->ShootBlockCtr(), nullptr);
    }

    SceneObject* find(std::string_view path) const { return app_->world().find(path); }
    Input& input() const { return app_->world().require<Input>(); }
    Vec2 centreOf(std::string_view path) const { return find(path)->getComponent<RectLayout>()->screenCenter(); }

    // The pointer goes down at `at` (one frame), moves by `by` in six steps (a frame each) and goes up (one frame).
    void touch(Vec2 at, Vec2 by = {}) {
        input().injectPointerDown(at);
        frames(1);
        // Without an offset the touch is a tap of two frames, down and up. With one it takes
        // eight, and the sixth move already stands where the pointer goes up.
        if (!(by == Vec2{})) {
            for (int step = 1; step <= 6; ++step) {
                input().injectPointerMove(at + by * (static_cast<float>(step) / 6));
                frames(1);
            }
        }
        input().injectPointerUp(at + by);
        frames(1);
    }
    void tapShootControl() { touch(centreOf(kShootControl)); }

    // The list holds the center-block component and the caller has the shooter component, so the
    // two are matched by the scene object they share. Empty references are passed over. The
    // shooter must still exist, because its object is read here.
    bool onBoard(const Zintar_ShootBlockController* shooter) const {
        const auto& list = manager_->CenterBlockList();
        return std::any_of(list.begin(), list.end(),
                           [&](const auto& ref) { return ref && &ref->object() == &shooter->object(); });
    }
    static std::vector<std::string> tagsOf(SceneObject& block) {
        std::vector<Collider*> colliders;
        block.getComponentsInChildren<Collider>(colliders, true);
        std::vector<std::string> tags;
        for (Collider* c : colliders) tags.push_back(c->object().tag());
        return tags;
    }
    static bool logged(std::string_view part) {
        for (const auto& line : log::recent(256))
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }
    // The angle around the vertical axis in degrees, measured from +z towards +x: (0, y, 1) gives
    // 0, (1, y, 0) gives 90 and a point straight down the -z side gives 180. Height plays no part.
    static float yawOf(Vec3 p) { return std::atan2(p.x, p.z) * 180.0f / kPi; }

    std::unique_ptr<Application> app_;
    // Borrowed from the running scene, which app_ owns, so it is of no use once TearDown has reset
    // the application.
    Zintar_GameManager* manager_ = nullptr;
};

TEST_F(ShootTest, AReleaseDuringTheAppearanceDoesNothingAndTheFirstAfterItFires) {
    Zintar_ShootBlockController* first = manager_->ShootBlockCtr();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(manager_->canShoot) << "no shot while the first block appears";
    // Half a second is still within the appearance, so this tap must leave the same block waiting,
    // off the board and not ready.
    seconds(0.5f);
    tapShootControl();
    EXPECT_EQ(manager_->ShootBlockCtr(), first);
    EXPECT_FALSE(onBoard(first));
    EXPECT_FALSE(first->IsReady());

    untilReady();
    EXPECT_TRUE(first->mRigidbody);
    tapShootControl();
    EXPECT_TRUE(onBoard(first)) << "fired";
    EXPECT_EQ(first->object().parent(), find("Center/PlayArea"));
    // The two frames of the tap are enough for a new block to take the fired one's place, and
    // shooting stays closed until that one has appeared too.
    Zintar_ShootBlockController* next = manager_->ShootBlockCtr();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first);
    EXPECT_FALSE(manager_->canShoot) << "the next one appears first";
    tapShootControl();
    EXPECT_EQ(manager_->ShootBlockCtr(), next);
    EXPECT_FALSE(onBoard(next));
}

// The shot is (shoot point - block) x shootForce: with the scene's force it carries the block into the middle of the
// play area, and only there does it stop.
TEST_F(ShootTest, AShotCarriesTheBlockIntoTheMiddleOfThePlayArea) {
    untilReady();
    // An empty board: nothing stops the block but its drag.
    for (const auto& ref : manager_->CenterBlockList()) ref->object().destroy();
    frames(1);
    Zintar_ShootBlockController* shooter = manager_->ShootBlockCtr();
    // The object is held, not the controller: after three seconds the shooter component has been
    // removed from it, and ShootBlockCtr() gives the next block.
    SceneObject& block = shooter->object();
    tapShootControl();
    seconds(3.0f);
    const Vec3 p = block.transform().position();
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    // The shot travels towards +z, so the block may come to rest from 2 units before the centre to
    // 1 unit past it.
    EXPECT_GT(p.z, -2.0f);
    EXPECT_LT(p.z, 1.0f);
    EXPECT_LT(block.getComponent<RigidBody>()->velocity().magnitude(), 0.01f) << "at rest";
}

TEST_F(ShootTest, TheTagArrivesAtThreeTenthsOfASecondAndTheShooterGoesAtHalf) {
    untilReady();
    SceneObject& block = manager_->ShootBlockCtr()->object();
    tapShootControl();
    // Read after the tap's release frame, so the times below count from the end of the frame that
    // fired the block.
    const double shot = app_->world().clock().time();
    EXPECT_EQ(block.layer(), *app_->world().layers().byName("Min"));
    const auto untagged = [&] {
        const auto tags = tagsOf(block);
        // none_of is true for an empty list, so a block without colliders would pass as untagged
        // if this were not asked first.
        return !tags.empty() &&
               std::none_of(tags.begin(), tags.end(), [](const std::string& t) { return t == "Player"; });
    };
    // Goes on only while the next frame would still end before 0.3 s. At 60 frames a second it
    // checks 17 frames, up to 0.283 s, and leaves the 18th, which brings the tag, to the call
    // after the loop. The 1e-4 absorbs rounding in the clock.
    while (app_->world().clock().time() + kFrame < shot + 0.3 - 1e-4) {
        frames(1);
        ASSERT_TRUE(untagged()) << "tagged after " << app_->world().clock().time() - shot << " s";
    }
    frames(1);
    EXPECT_NEAR(app_->world().clock().time() - shot, 0.3, 1e-3);
    const auto tags = tagsOf(block);
    EXPECT_TRUE(std::all_of(tags.begin(), tags.end(), [](const std::string& t) { return t == "Player"; }));
    EXPECT_TRUE(logged("colliders.Length:"));
    EXPECT_NE(block.getComponent<Zintar_ShootBlockController>(), nullptr);
    // Adds 13 frames to the 18 already run, 31 in all or about 0.517 s, just past the half second
    // at which the shooter component goes.
    seconds(0.21f);
    EXPECT_EQ(block.getComponent<Zintar_ShootBlockController>(), nullptr) << "an ordinary block now";
    EXPECT_NE(block.getComponent<Zintar_CenterBlockController>(), nullptr);
}

// The aiming ray ignores "EnvPoint"; the line ends 0.2 short of the hit along the world z axis.
TEST_F(ShootTest, TheLineEndsJustShortOfTheFirstObstacleAhead) {
    untilReady();
    World& world = app_->world();
    SceneObject& marker = world.createObject("Marker");
    marker.setLayer(*world.layers().byName("EnvPoint"));
    // The marker stands on the lane nearer to the block than the obstacle, so a ray that did not
    // skip its layer would report it as the hit.
    marker.transform().setPosition({0, 0.55f, -10.5f});
    marker.addComponent<BoxCollider>();
    SceneObject& obstacle = world.createObject("Obstacle");
    // Set off to the side on purpose: 2 wide around x = 0.3, it spans -0.7 to 1.3 and still
    // crosses the lane, while its centre differs from the line's x. Being 1 deep around z = -6,
    // its near face lies at -6.5, from which the expected end of the line is counted.
    obstacle.transform().setPosition({0.3f, 0.55f, -6.0f});
    obstacle.addComponent<BoxCollider>().setSize({2, 2, 1});
    // Lets the waiting block aim again with the new boxes in place.
    frames(2);

    Zintar_ShootBlockController* shooter = manager_->ShootBlockCtr();
    ASSERT_TRUE(shooter->hit);
    EXPECT_EQ(shooter->hit->object, &obstacle);
    const auto* line = shooter->object().find("LineEffect")->getComponent<LineRenderer>();
    ASSERT_TRUE(line->isActiveAndEnabled());
    const std::vector<Vec3> points = line->worldPoints();
    ASSERT_EQ(points.size(), 2u);
    const Vec3 from = shooter->transform().position();
    EXPECT_NEAR(Vec3::distance(points[0], from), 0.0f, 1e-4f);
    EXPECT_NEAR(points[1].x, from.x, 1e-4f);
    EXPECT_NEAR(points[1].y, from.y, 1e-4f);
    EXPECT_NEAR(points[1].z, -6.5f - 0.2f, 1e-3f);
    // Coloured as the block, fading along the line.
    EXPECT_FLOAT_EQ(line->endColor().a, 50.0f / 255.0f);

    tapShootControl();
    EXPECT_FALSE(shooter->object().find("LineEffect")->activeSelf()) << "a fired block shows no line";
}

// A 100-pixel drag on the shoot control turns the board 25 degrees; every block turns with it, step by step, except
// one still in the lane; the shoot block and the rim stay.
TEST_F(ShootTest, ADragTurnsTheBoardAndTheBlocksWithIt) {
    untilReady();
    seconds(0.5f);
    manager_->canShoot = false; // the release fires nothing
    SceneObject& lane = *app_->templates().instantiate("Zintar/Block/CenterBlock", {0, 0.6f, -10.0f}, Quat::identity(),
                                                       find("Center/PlayArea"));
    lane.getComponent<Zintar_CenterBlockController>()->Init(manager_->GameManagerModel()->NumList()[0], 0);
    frames(1);
    std::vector<std::pair<SceneObject*, Vec3>> before;
    // The loop below demands that each block recorded here turns with the board, so the lane block
    // is followed separately. The minimum count keeps that loop from passing with nothing to
    // check.
    for (const auto& ref : manager_->CenterBlockList())
        before.emplace_back(&ref->object(), ref->transform().position());
    ASSERT_GE(before.size(), 4u);
    const Vec3 lanePosition = lane.transform().position();
    const Vec3 shooterPosition = manager_->ShootBlockCtr()->transform().position();
    const Vec3 rim = find("Env/Rim/Wall00")->transform().position();

    SceneObject& board = *find("Center");
    auto* rotate = find(kShootControl)->getComponent<Zintar_Rotate>();
    const Vec2 at = centreOf(kShootControl);
    // The drag is sent by hand and not through touch(), because the target angle is read while the
    // pointer is still down.
    input().injectPointerDown(at);
    frames(1);
    for (int step = 1; step <= 6; ++step) {
        input().injectPointerMove(at + Vec2{100.0f * step / 6, 0});
        frames(1);
    }
    // A quarter of a degree for each pixel, with the sign reversed: 100 pixels to the right give
    // -25.
    EXPECT_NEAR(rotate->tarX, -25.0f, 1e-3f);
    // No frame follows at once, so the release is handled in the first frame of the loop below.
    input().injectPointerUp(at + Vec2{100, 0});
    // The board follows smoothly, the blocks with it in every frame.
    float lastTurn = rotate->rotX;
    EXPECT_LT(lastTurn, 0.0f) << "it has begun to turn during the drag";
    for (int frame = 0; frame < 150; ++frame) {
        frames(1);
        const float turn = rotate->rotX;
        EXPECT_LE(turn, lastTurn + 1e-4f) << "one way only";
        // Allows two degrees for each physics step that a single frame may run.
        EXPECT_GE(turn, lastTurn - 2.0f * Application::kMaxPhysicsStepsPerFrame) << "no jump";
        lastTurn = turn;
        for (const auto& [block, from] : before) {
            const Vec3 p = block->transform().position();
            ASSERT_NEAR(std::hypot(p.x, p.z), std::hypot(from.x, from.z), 1e-2f) << block->name();
            // remainder() folds the difference into -180 to 180, because yaw wraps. A block that
            // goes from -170 to 165 during a turn of -25 gives 165 + 170 + 25 = 360, which counts
            // as 0.
            ASSERT_NEAR(std::remainder(yawOf(p) - yawOf(from) - turn, 360.0f), 0.0f, 0.1f) << block->name();
        }
    }
    EXPECT_NEAR(rotate->rotX, -25.0f, 0.05f);
    EXPECT_NEAR(std::remainder(board.transform().eulerAngles().y + 25.0f, 360.0f), 0.0f, 0.05f);
    EXPECT_NEAR(Vec3::distance(lane.transform().position(), lanePosition), 0.0f, 1e-3f) << "the lane does not turn";
    EXPECT_EQ(manager_->ShootBlockCtr()->transform().position(), shooterPosition);
    EXPECT_EQ(find("Env/Rim/Wall00")->transform().position(), rim);
}

TEST_F(ShootTest, WithTheHornArmedAPressBlastsAndTheReleaseOnlyDisarms) {
    untilReady();
    Zintar_ShootBlockController* waiting = manager_->ShootBlockCtr();
    // Two horns, so that the count of 1 afterwards shows that one was spent and not that the
    // supply was emptied.
    Zintar_DaoJuPanel::Instance->AddDaoJuNum("LaBa", 2);
    manager_->isLaba = true;
    // Shooting is closed by hand while the horn is armed, so finding it open after the tap shows
    // that the disarming release opened it again.
    manager_->canShoot = false;
    tapShootControl();
    ASSERT_NE(Zintar_ShakeCamera::Instance, nullptr);
    EXPECT_TRUE(Zintar_ShakeCamera::Instance->isshakeCamera) << "the horn jolts the camera";
    EXPECT_EQ(Zintar_DaoJuPanel::Instance->DaoJuNum("LaBa"), 1) << "one horn is used";
    EXPECT_FALSE(manager_->isLaba);
    EXPECT_TRUE(manager_->canShoot) << "a ready block waits";
    EXPECT_EQ(manager_->ShootBlockCtr(), waiting);
    EXPECT_FALSE(onBoard(waiting));
}

TEST_F(ShootTest, AReleaseWhileAnyMergeResultIsInItsFirstHalfDoesNothing) {
    untilReady();
    seconds(0.5f);
    const auto& list = manager_->CenterBlockList();
    ASSERT_GE(list.size(), 2u);
    Zintar_CenterBlockController& a = *list[0];
    Zintar_CenterBlockController& b = *list[1];
    // Both are marked and only a is cleared. If the manager kept one flag for all results,
    // clearing a would also free b and the tap would fire.
    manager_->SetMergeFirstHalf(a, true);
    manager_->SetMergeFirstHalf(b, true);
    manager_->SetMergeFirstHalf(a, false);
    Zintar_ShootBlockController* waiting = manager_->ShootBlockCtr();
    tapShootControl();
    EXPECT_FALSE(onBoard(waiting)) << "b is still in its first half";
    // A merge result destroyed in its first half blocks no more.
    b.object().destroy();
    frames(1);
    tapShootControl();
    EXPECT_TRUE(onBoard(waiting));
}

TEST_F(ShootTest, APressThatStartsOnAPropButtonOrAnOpenScreenIsNoShot) {
    untilReady();
    Zintar_ShootBlockController* waiting = manager_->ShootBlockCtr();
    const Vec2 control = centreOf(kShootControl);
    const Vec2 ball = centreOf("Canvas/BG/DaoJu/Ball");
    // Goes down on the prop button and up exactly on the shoot control, so the place of the
    // release alone must not be enough for a shot.
    touch(ball, control - ball);
    EXPECT_FALSE(onBoard(waiting));
    find("Canvas/BG/NotClickImage")->setActive(true);
    tapShootControl();
    EXPECT_FALSE(onBoard(waiting));
    // The same tap fires once the cover is off, which shows that the cover held it back and not a
    // block that was unready.
    find("Canvas/BG/NotClickImage")->setActive(false);
    tapShootControl();
    EXPECT_TRUE(onBoard(waiting));
}

// Five idle seconds bring the finger, once; a touch hides it; it never shows while the watch is off.
TEST_F(ShootTest, TheIdleFingerComesAfterFiveSecondsAndGoesAtATouch) {
    auto* hint = find("GameManager")->getComponent<Zintar_UserHandle>();
    SceneObject& finger = *find("Canvas/BG/Finger/FingerAnima01");
    ASSERT_TRUE(hint->IsOpenCheck());
    // The two waits bracket the limit: no finger after 4.9 s, and a finger by 5.1 s.
    seconds(4.9f);
    EXPECT_FALSE(finger.activeSelf());
    seconds(0.2f);
    EXPECT_TRUE(finger.activeSelf());
    EXPECT_EQ(finger.getComponent<SkeletonPlayer>()->currentAnimation(), "animation");
    EXPECT_TRUE(finger.getComponent<SkeletonPlayer>()->current()->loop());

    // Touches the score panel and not the shoot control, so the finger goes without a shot being
    // fired. The count then starts afresh, and 5.2 s bring it back.
    touch(centreOf("Canvas/BG/ScorePanel"));
    EXPECT_FALSE(finger.activeSelf());
    seconds(5.2f);
    EXPECT_TRUE(finger.activeSelf());
    // The level clear turns the watch off: no finger over its screens, however long they stay.
    hint->SetIsOpenCheck(false);
    // No frame runs in between, so the call itself must hide the finger. The 12 s that follow
    // would hold two full waits.
    EXPECT_FALSE(finger.activeSelf());
    seconds(12.0f);
    EXPECT_FALSE(finger.activeSelf());
}

} // namespace

/*
 * Checks how the SDK's shared objects come into being, are found again and go away. The small
 * types below each derive from one of the singleton bases, and the tests ask for their instance
 * before and after resets, scene clears and destroys. Later tests cover the shared canvas object
 * with its layer and camera, side objects kept by name, and the manager that passes frame
 * callbacks and routines on for plain objects. GoogleTest builds a new fixture, and so a new
 * world, for each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/camera.hpp"
#include "platform/routine/routine_scheduler.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/canvas.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"
#include "sdk/framework/PomeruSDK_CanvasDontDestory.hpp"
#include "sdk/framework/PomeruSDK_MonoMgr.hpp"
#include "sdk/framework/PomeruSDK_SingletonMonoAddToDontCanvas.hpp"
#include "sdk/framework/PomeruSDK_Singletons.hpp"
#include "sdk_fixture.hpp"

using namespace pomeru;
using platform::SceneObject;

namespace {

class AutoThing : public PomeruSDK_SingletonAutoMono<AutoThing> {
public:
    // Also becomes the name of the scene object made for the singleton, which the tests look up
    // with `world_.find("AutoThing")`.
    static constexpr std::string_view kTypeName = "AutoThing";
};

class CanvasThing : public PomeruSDK_SingletonMonoAddToDontCanvas<CanvasThing> {
public:
    static constexpr std::string_view kTypeName = "CanvasThing";
};

// Has no way to make itself: `GetInstance` gives null until a test adds the component to an
// object.
class PlacedThing : public PomeruSDK_SingletonMono<PlacedThing> {
public:
    static constexpr std::string_view kTypeName = "PlacedThing";
};

struct Plain : PomeruSDK_BaseManager<Plain> {
    // Tells a kept instance from a new one, since a fresh `Plain` starts again at 0.
    int uses = 0;
};

using SingletonTest = sdk_test::SdkWorldTest;

TEST_F(SingletonTest, APlainSingletonIsMadeOnceAndGoesWithTheWorld) {
    Plain& first = PomeruSDK_BaseManager<Plain>::GetInstance();
    ++first.uses;
    EXPECT_EQ(&Plain::GetInstance(), &first);
    EXPECT_EQ(Plain::GetInstance().uses, 1);
    // `first` is not used past this point, because the reset gives up the instance it refers to.
    resetSdkStatics();
    EXPECT_EQ(Plain::GetInstance().uses, 0) << "a fresh run starts a fresh one";
}

TEST_F(SingletonTest, AnAutoSingletonLivesOnAPersistentObjectNamedLikeIt) {
    AutoThing* first = AutoThing::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AutoThing::GetInstance(), first);
    EXPECT_EQ(first->object().name(), "AutoThing");
    EXPECT_TRUE(first->object().persistent());
    // Clears the scene's ordinary objects; the persistent flag checked above is what keeps this
    // one.
    world_.clearScene();
    EXPECT_EQ(AutoThing::GetInstance(), first) << "it survives scene loads";

    // The next `GetInstance` comes before `frame()` has processed the destroy, so it must pass
    // over the dying object and build another. After the frame, the name leads to the new object
    // alone.
    first->object().destroy();
    AutoThing* second = AutoThing::GetInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "a destroyed one is made afresh";
    frame();
    EXPECT_EQ(world_.find("AutoThing"), &second->object());
}

TEST_F(SingletonTest, ASceneSingletonIsOnlyEverTheOnePlaced) {
    // Asking too early gives null and leaves nothing behind, so the component placed next is the
    // one found.
    EXPECT_EQ(PlacedThing::GetInstance(), nullptr);
    auto& placed = world_.createObject("Placed").addComponent<PlacedThing>();
    EXPECT_EQ(PlacedThing::GetInstance(), &placed);
    placed.object().destroy();
    frame();
    EXPECT_EQ(PlacedThing::GetInstance(), nullptr);
}

TEST_F(SingletonTest, TheCanvasObjectHoldsOneOfEachComponentAskedFor) {
    CanvasThing* thing = CanvasThing::GetInstance();
    ASSERT_NE(thing, nullptr);
    PomeruSDK_CanvasDontDestory* canvasObject = PomeruSDK_CanvasDontDestory::GetInstance();
    // The singleton sits on the shared canvas object itself, not on an object of its own, so
    // `GetOtherInstance` finds the same component.
    EXPECT_EQ(&thing->object(), &canvasObject->object());
    EXPECT_EQ(canvasObject->GetOtherInstance<CanvasThing>(), thing);
    // Asked for twice on purpose: the first call adds the timer, the second must return it, which
    // leaves a count of 1.
    canvasObject->GetOtherInstance<PomeruSDKTimer>();
    canvasObject->GetOtherInstance<PomeruSDKTimer>();
    EXPECT_EQ(canvasObject->object().getComponents<PomeruSDKTimer>().size(), 1u);
    EXPECT_EQ(canvasObject->object().getComponents<CanvasThing>().size(), 1u);
}

TEST_F(SingletonTest, TheSdkLayerDrawsAboveTheGameInPortrait) {
    PomeruSDK_CanvasDontDestory* canvasObject = PomeruSDK_CanvasDontDestory::GetInstance();
    platform::Transform& layer = canvasObject->GetCanvas();
    EXPECT_EQ(&layer, &canvasObject->GetCanvas()) << "made once";
    platform::Canvas* canvas = canvasObject->canvas.get();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder(), 9);
    // Portrait pairs 720 by 1280 with a match of 0; landscape swaps the sides and uses 1. The two
    // values change together.
    EXPECT_EQ(canvas->referenceResolution(), (platform::Vec2{720, 1280}));
    EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight(), 0.0f);
    EXPECT_EQ(PomeruSDK_CanvasDontDestory::referenceResolutionFor(false), (platform::Vec2{1280, 720}));
    EXPECT_FLOAT_EQ(PomeruSDK_CanvasDontDestory::matchFor(false), 1.0f);

    platform::Camera* camera = canvasObject->camer.get();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(canvas->camera(), &camera->object());
    EXPECT_EQ(camera->object().name(), "myCamera");
    EXPECT_TRUE(camera->object().persistent());
    EXPECT_EQ(camera->clearMode(), platform::CameraClear::Nothing);
    EXPECT_TRUE(camera->orthographic());
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 6.4f);
    EXPECT_FLOAT_EQ(camera->depth(), 5.0f);
    // It sees only the SDK's own layer: none of the game's objects is drawn twice.
    const int ui = *world_.layers().byName("UI");
    // A culling mask has one bit per layer index, so a single shifted bit admits one layer: index
    // 5, for example, would give 32.
    EXPECT_EQ(camera->cullingMask(), 1u << ui);
    EXPECT_EQ(canvasObject->object().layer(), ui);
}

TEST_F(SingletonTest, ANamedSideObjectIsFoundAgainAndAPersistentRootWhenMade) {
    PomeruSDK_CanvasDontDestory* canvasObject = PomeruSDK_CanvasDontDestory::GetInstance();
    // With a null parent and no object of that name, the call makes a root object and marks it
    // persistent.
    auto* receiver = canvasObject->GetOtherInstance<PlacedThing>("androidReceiverObj", nullptr);
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(receiver->object().parent(), nullptr);
    EXPECT_TRUE(receiver->object().persistent());
    // A root of that name is found again: one receiver, however often it is asked for.
    EXPECT_EQ(canvasObject->GetOtherInstance<PlacedThing>("androidReceiverObj", nullptr), receiver);
    SceneObject& under = world_.createObject("Holder");
    auto* placed = canvasObject->GetOtherInstance<PlacedThing>("Placed", &under);
    EXPECT_EQ(placed->object().parent(), &under);
    EXPECT_EQ(canvasObject->GetOtherInstance<PlacedThing>("Placed", &under), placed);

    // Made under the canvas object, then asked for with a null parent: the lookup still returns
    // the child, so null does not limit the search to roots.
    auto* child = canvasObject->GetOtherInstance<PlacedThing>("Side", &canvasObject->object());
    EXPECT_EQ(child->object().parent(), &canvasObject->object());
    EXPECT_EQ(canvasObject->GetOtherInstance<PlacedThing>("Side", nullptr), child);
}

// Listeners of the frame-callback manager run each frame, each physics step and late; a list is fixed for each call.
struct Ticker {
    // Borrowed from the test, so the journal must outlive every ticker writing to it.
    std::vector<std::string>* journal;
    std::string name;
    // Needed by `TickOnce` alone; tickers that use just `Tick` leave it null.
    PomeruSDK_MonoMgr* mono = nullptr;
    void Tick() { journal->push_back(name); }
    // Takes itself off the list while that list is being called. The call in progress must still
    // reach the listener after it.
    void TickOnce() {
        journal->push_back(name);
        // Removal is by equality: a listener built again from the same object and method matches
        // the one added earlier.
        mono->RemoveUpdateListener(PomeruSDK_Listener<>::of(*this, &Ticker::TickOnce));
    }
};

TEST_F(SingletonTest, TheFrameCallbackManagerCallsPlainObjects) {
    std::vector<std::string> journal;
    PomeruSDK_MonoMgr& mono = PomeruSDK_MonoMgr::GetInstance();
    Ticker update{&journal, "update", &mono}, fixed{&journal, "fixed"}, late{&journal, "late"};
    mono.AddUpdateListener(PomeruSDK_Listener<>::of(update, &Ticker::TickOnce));
    mono.AddUpdateListener(PomeruSDK_Listener<>::of(update, &Ticker::Tick));
    mono.AddFixedUpdateListener(PomeruSDK_Listener<>::of(fixed, &Ticker::Tick));
    mono.AddLateUpdateListener(PomeruSDK_Listener<>::of(late, &Ticker::Tick));
    // The controller component exists once listeners have been added; the hooks run by the world
    // reach the manager through it.
    ASSERT_TRUE(mono.controller);
    EXPECT_EQ(mono.controller->object().name(), "MonoController");
    EXPECT_TRUE(mono.controller->object().persistent());

    world_.runStarts();
    world_.runPhysicsStepHooks();
    world_.runFrameHooks();
    world_.runLateFrameHooks();
    // "update" appears twice because `TickOnce` and `Tick` share one ticker. `TickOnce` removes
    // itself during the first pass, yet `Tick` behind it is not skipped.
    EXPECT_EQ(journal, (std::vector<std::string>{"fixed", "update", "update", "late"}));
    journal.clear();
    mono.RemoveLateUpdateListener(PomeruSDK_Listener<>::of(late, &Ticker::Tick));
    world_.runFrameHooks();
    world_.runLateFrameHooks();
    // One "update" is left: `TickOnce` is gone since the last pass, and the late listener was
    // removed just above.
    EXPECT_EQ(journal, (std::vector<std::string>{"update"}));
}

// Counts before it first suspends and has no end of its own, so it runs until stopped. The int
// behind `frames` must live as long as the routine.
platform::Routine countFrames(int* frames) {
    for (;;) {
        ++*frames;
        co_await platform::nextFrame();
    }
}

TEST_F(SingletonTest, RoutinesRunOnTheControllerObject) {
    platform::RoutineScheduler routines(world_);
    int frames = 0;
    PomeruSDK_MonoMgr& mono = PomeruSDK_MonoMgr::GetInstance();
    const platform::RoutineHandle handle = mono.StartRoutine(countFrames(&frames));
    EXPECT_TRUE(handle);
    EXPECT_EQ(mono.controller->object().routineCount(), 1);
    for (int i = 0; i < 3; ++i) {
        frame();
        // The fixture's `frame()` does not resume routines; the scheduler has to be run separately
        // after it.
        routines.runFrame();
    }
    // One count when the routine starts, up to its first `co_await`, plus one for each of the
    // three resumes: 1 + 3 = 4.
    EXPECT_EQ(frames, 4);
    mono.StopRoutine(handle);
    EXPECT_EQ(mono.controller->object().routineCount(), 0);
}

TEST_F(SingletonTest, NothingIsMadeWithoutABoundWorld) {
    // Also undoes the binding to the world made by the fixture, although the world itself is still
    // alive.
    resetSdkStatics();
    platform::log::clearRecent();
    EXPECT_EQ(AutoThing::GetInstance(), nullptr);
    // The failed request logs exactly one error; clearing the log beforehand keeps earlier lines
    // out of the count.
    EXPECT_EQ(linesAtLeast(platform::log::Level::Error).size(), 1u);
    EXPECT_EQ(world_.find("AutoThing"), nullptr);
}

} // namespace

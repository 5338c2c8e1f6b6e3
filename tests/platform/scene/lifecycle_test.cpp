/*
 * Compares the exact sequence of hook calls, so a missing, extra or misplaced call fails a test.
 * Recorder components write their hooks to a journal shared through the fixture, and tests clear
 * it between steps to look at one change at a time. The fixture's frame() plays the phases in
 * order: clock, starts, frame hooks, late hooks, then deferred destroys. Further tests change the
 * world from inside hooks, throw from one, and clear the scene around persistent objects.
 */
#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/scene/world.hpp"
#include "support/recorder.hpp"

using namespace platform;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

struct LifecycleTest : ::testing::Test {
    Journal journal; // outlives the world, whose teardown still records hooks
    World world;

    // parent -> child, each with a recorder, built detached and adopted like a template.
    SceneObject& makePair() {
        auto parent = world.createDetached("parent");
        parent->addComponent<Recorder>(journal);
        auto child = world.createDetached("child");
        child->addComponent<Recorder>(journal);
        // The parent is still detached here, so the child's hooks wait. They run when the parent
        // is adopted on the next line, which gives the order parent first, then child.
        world.adopt(std::move(child), parent.get());
        return world.adopt(std::move(parent));
    }
    // Starts come before frame hooks so that a component is started before its first frame, and
    // destroys come last so that an object destroyed in a hook lasts until the frame's hooks are
    // done.
    void frame() {
        world.clock().advance(1.0f / 60);
        world.runStarts();
        world.runFrameHooks();
        world.runLateFrameHooks();
        world.processDestroys();
    }
};

TEST_F(LifecycleTest, HooksRunInOrderAcrossAHierarchy) {
    SceneObject& parent = makePair();
    EXPECT_EQ(journal, (Journal{"parent:create", "parent:show", "child:create", "child:show"}));

    journal.clear();
    frame();
    EXPECT_EQ(journal,
              (Journal{"parent:start", "child:start", "parent:frame", "child:frame", "parent:late", "child:late"}));

    journal.clear();
    parent.setActive(false);
    // Adds nothing to the journal: a hidden tree gets neither frame nor late hooks.
    frame();
    EXPECT_EQ(journal, (Journal{"parent:hide", "child:hide"}));

    journal.clear();
    parent.setActive(true);
    // Showing again does not repeat the create hooks.
    EXPECT_EQ(journal, (Journal{"parent:show", "child:show"}));

    journal.clear();
    parent.destroy();
    EXPECT_TRUE(journal.empty()) << "destroy waits for the end of the frame";
    world.processDestroys();
    // Hiding goes from the parent down, but destroying goes from the child up, so a parent
    // outlives its children's destroy hooks.
    EXPECT_EQ(journal, (Journal{"parent:hide", "child:hide", "child:destroy", "parent:destroy"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveRunsItsHooksWhenFirstShown) {
    auto detached = world.createDetached("late");
    // Hidden before it is adopted, so even the create hook is held back until the object is first
    // shown.
    detached->setActive(false);
    detached->addComponent<Recorder>(journal);
    SceneObject& object = world.adopt(std::move(detached));
    frame();
    EXPECT_TRUE(journal.empty());

    object.setActive(true);
    EXPECT_EQ(journal, (Journal{"late:create", "late:show"}));
    journal.clear();
    frame();
    EXPECT_EQ(journal, (Journal{"late:start", "late:frame", "late:late"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrames) {
    SceneObject& object = world.createObject("o");
    auto& recorder = object.addComponent<Recorder>(journal);
    frame();
    recorder.setEnabled(false);
    journal.clear();
    frame();
    EXPECT_EQ(journal, (Journal{}));
    recorder.setEnabled(true);
    frame();
    // There is no second start line: a component starts once, however often it is enabled again.
    EXPECT_EQ(journal, (Journal{"o:show", "o:frame", "o:late"}));
}

TEST_F(LifecycleTest, DeferredDestroyEmptiesRefsAtTheEndOfTheFrame) {
    SceneObject& parent = makePair();
    // A Ref turns empty when its target is gone, where a plain pointer would dangle. The three
    // cover the destroyed object, its child and a component on that child.
    Ref<SceneObject> parentRef(parent);
    Ref<SceneObject> childRef(parent.child(0));
    Ref<Recorder> recorderRef(parent.child(0).getComponent<Recorder>());

    parent.destroy();
    // destroy() has only marked the tree so far; the refs are emptied by processDestroys().
    EXPECT_TRUE(parentRef);
    EXPECT_EQ(world.find("parent/child"), childRef.get()) << "still found by path until the frame ends";
    world.processDestroys();

    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_EQ(world.find("parent"), nullptr);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAComponentRemovesOnlyIt) {
    SceneObject& object = world.createObject("o");
    auto& recorder = object.addComponent<Recorder>(journal);
    Ref<Recorder> ref(recorder);
    frame();
    journal.clear();
    recorder.destroy();
    EXPECT_EQ(object.getComponent<Recorder>(), nullptr) << "a component being destroyed is no longer fetched";
    world.processDestroys();
    EXPECT_EQ(journal, (Journal{"o:hide", "o:destroy"}));
    EXPECT_FALSE(ref);
    journal.clear();
    // A whole frame after the removal records nothing, so no hook phase still calls the component.
    frame();
    EXPECT_TRUE(journal.empty());
}

// Creates a sibling while starting and destroys itself while framing: the lists it changes are being walked.
class Meddler : public Component {
public:
    void onStart() override { object().world().createObject("spawned").addComponent<Recorder>(*journal); }
    void onFrame() override { object().destroy(); }
    Journal* journal = nullptr;
};

TEST_F(LifecycleTest, ChangesMadeFromHooksAreSafe) {
    auto& meddler = world.createObject("meddler").addComponent<Meddler>();
    // Early enough, because onStart waits for the start phase of the next frame.
    meddler.journal = &journal;
    frame();
    EXPECT_EQ(world.find("meddler"), nullptr);
    ASSERT_NE(world.find("spawned"), nullptr);
    frame();
    // Two frames have run but there is one frame line: an object created during the start phase
    // gets its first frame hook in the following frame.
    EXPECT_EQ(journal, (Journal{"spawned:create", "spawned:show", "spawned:start", "spawned:frame", "spawned:late"}));
}

struct Early : Recorder {
    // Puts it ahead of a plain Recorder; the test creates the plain one first, so creation order
    // alone would give the opposite result.
    static constexpr int kExecutionOrder = -100;
    using Recorder::Recorder;
};

TEST_F(LifecycleTest, ExecutionOrderComesBeforeOrderOfStart) {
    world.createObject("late").addComponent<Recorder>(journal);
    world.createObject("early").addComponent<Early>(journal);
    frame();
    journal.clear();
    world.runFrameHooks();
    EXPECT_EQ(journal, (Journal{"early:frame", "late:frame"}));
}

class Thrower : public Component {
public:
    void onFrame() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, AThrowingHookIsLoggedAndTheFrameGoesOn) {
    // Created before the good object, so good:frame in the journal shows that the walk continues
    // past the throw.
    world.createObject("bad").addComponent<Thrower>();
    world.createObject("good").addComponent<Recorder>(journal);
    log::clearRecent();
    frame();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "good:frame"), journal.end());
    auto lines = log::recent(10);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().text.find("boom"), std::string::npos);
    EXPECT_EQ(lines.back().level, log::Level::Error);
}

TEST_F(LifecycleTest, PersistentObjectsSurviveASceneChange) {
    SceneObject& kept = world.createObject("kept");
    SceneObject& child = world.createObject("inner", &kept);
    world.createObject("scene");
    // Marked while still below kept, so it is taken out to the root and is then found as plain
    // "inner", not "kept/inner".
    child.markPersistent();
    kept.markPersistent();
    // Takes effect at once: the scene object is gone without a call to processDestroys().
    world.clearScene();
    EXPECT_NE(world.find("kept"), nullptr);
    EXPECT_NE(world.find("inner"), nullptr) << "a persistent child is moved to the root";
    EXPECT_EQ(world.find("scene"), nullptr);
    EXPECT_TRUE(kept.persistent());
}

} // namespace

/*
 * Checks the event center, which keeps a list of listeners under each name and calls them in the
 * order they were added. The first use of a name to add a listener also fixes its kind, meaning no
 * payload or a payload of one type, and later uses must match it. Listeners write to a shared
 * journal, so one comparison shows both who was called and in what order. The tests also cover
 * changes made to the list during a trigger, owners that are gone and listeners that throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/scene_object.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/PomeruSDK_EventNames.hpp"
#include "sdk_fixture.hpp"

using namespace pomeru;

namespace {

using Journal = std::vector<std::string>;

// A plain listener owner: identified by its address, it removes its listeners itself.
struct Ear {
    Journal* journal;
    std::string name;
    void Hear() { journal->push_back(name); }
    void HearAgain() { journal->push_back(name + " again"); }
    // The value is written as tenths, so 0.5 appears as a:5.
    void HearFloat(float value) { journal->push_back(name + ":" + std::to_string(static_cast<int>(value * 10))); }
    void HearInt(int value) { journal->push_back(name + ":" + std::to_string(value)); }
};

// A listener owner that is a component: its listeners stop with it.
class EarComponent : public platform::Component {
public:
    // Null until a test sets it, which must happen before the first trigger because Hear uses it
    // unchecked.
    Journal* journal = nullptr;
    void Hear() { journal->push_back(object().name()); }
};

class EventCenterTest : public sdk_test::SdkWorldTest {
protected:
    // The center is one shared object, so this is only a reference to it. Both ears point at the
    // heard member above them.
    PomeruSDK_EventCenter& center = PomeruSDK_EventCenter::GetInstance();
    Journal heard;
    Ear a{&heard, "a"};
    Ear b{&heard, "b"};
};

TEST_F(EventCenterTest, TriggeringANameNobodyListensToDoesNothingAndEntersNothing) {
    center.EventTrigger(event_names::kOnCheckIn);
    center.EventTrigger(event_names::kProgressUpdate, 0.5f);
    // Looking up a name for a trigger must not create its entry, because an entry would also fix
    // the kind of the name.
    EXPECT_TRUE(center.eventDic.empty());
}

TEST_F(EventCenterTest, AListenerAddedTwiceRunsTwiceAndARemovalTakesItsLastOccurrence) {
    center.AddEventListener("e", a, &Ear::Hear);
    center.AddEventListener("e", b, &Ear::Hear);
    center.AddEventListener("e", a, &Ear::Hear);
    center.EventTrigger("e");
    EXPECT_EQ(heard, (Journal{"a", "b", "a"}));

    heard.clear();
    center.RemoveEventListener("e", a, &Ear::Hear);
    center.EventTrigger("e");
    EXPECT_EQ(heard, (Journal{"a", "b"})) << "the last occurrence went, so a still comes first";

    // Owner and function both identify a listener.
    heard.clear();
    // This owner is registered, but with another function, so nothing is removed. The next call
    // uses an unknown name and must not enter it.
    center.RemoveEventListener("e", a, &Ear::HearAgain);
    center.RemoveEventListener("other", a, &Ear::Hear);
    center.EventTrigger("e");
    EXPECT_EQ(heard, (Journal{"a", "b"}));
    EXPECT_FALSE(center.eventDic.contains("other"));
}

TEST_F(EventCenterTest, AnEmptiedNameStaysSilentAndKeepsItsKind) {
    center.AddEventListener("e", a, &Ear::Hear);
    center.RemoveEventListener("e", a, &Ear::Hear);
    center.EventTrigger("e");
    EXPECT_TRUE(heard.empty());
    // The list is empty but its entry is still there, so a float listener is refused while a plain
    // one is accepted.
    EXPECT_THROW(center.AddEventListener("e", a, &Ear::HearFloat), PomeruSDK_UsageError);
    center.AddEventListener("e", b, &Ear::Hear);
    center.EventTrigger("e");
    EXPECT_EQ(heard, (Journal{"b"}));
}

// Every use of a name with another kind than its entry's is refused and changes nothing.
struct KindCase {
    const char* what;
    void (*use)(PomeruSDK_EventCenter&, Ear&);
};

class WrongKind : public EventCenterTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(WrongKind, IsAUsageErrorThatChangesNothing) {
    center.AddEventListener("plain", a, &Ear::Hear);
    center.AddEventListener("float", a, &Ear::HearFloat);
    EXPECT_THROW(GetParam().use(center, a), PomeruSDK_UsageError) << GetParam().what;
    // Triggering both names afterwards shows that the refused call neither added nor removed a
    // listener, and the size check shows that no third name was entered.
    center.EventTrigger("plain");
    center.EventTrigger("float", 0.5f);
    EXPECT_EQ(heard, (Journal{"a", "a:5"})) << GetParam().what;
    EXPECT_EQ(center.eventDic.size(), 2u);
}

// Payload types are matched exactly and not converted: the int 2 is refused on a float name,
// although it would convert to a float.
INSTANTIATE_TEST_SUITE_P(
    Uses, WrongKind,
    ::testing::Values(
        KindCase{"add with a payload",
                 [](PomeruSDK_EventCenter& c, Ear& e) { c.AddEventListener("plain", e, &Ear::HearFloat); }},
        KindCase{"add without one",
                 [](PomeruSDK_EventCenter& c, Ear& e) { c.AddEventListener("float", e, &Ear::Hear); }},
        KindCase{"add of another type",
                 [](PomeruSDK_EventCenter& c, Ear& e) { c.AddEventListener("float", e, &Ear::HearInt); }},
        KindCase{"remove with a payload",
                 [](PomeruSDK_EventCenter& c, Ear& e) { c.RemoveEventListener("plain", e, &Ear::HearFloat); }},
        KindCase{"remove without one",
                 [](PomeruSDK_EventCenter& c, Ear& e) { c.RemoveEventListener("float", e, &Ear::Hear); }},
        KindCase{"trigger with a payload", [](PomeruSDK_EventCenter& c, Ear&) { c.EventTrigger("plain", 1.0f); }},
        KindCase{"trigger without one", [](PomeruSDK_EventCenter& c, Ear&) { c.EventTrigger("float"); }},
        KindCase{"trigger of another type", [](PomeruSDK_EventCenter& c, Ear&) { c.EventTrigger("float", 2); }}));

// A listener list is fixed when a trigger begins.
struct Rewirer {
    PomeruSDK_EventCenter* center;
    Ear* late;
    Journal* journal;
    void AddLate() {
        journal->push_back("add");
        center->AddEventListener("e", *late, &Ear::Hear);
    }
    void RemoveSelf() {
        journal->push_back("remove self");
        center->RemoveEventListener("e", *this, &Rewirer::RemoveSelf);
    }
    void RemoveLate() {
        journal->push_back("remove late");
        center->RemoveEventListener("e", *late, &Ear::Hear);
    }
};

TEST_F(EventCenterTest, AListenerAddedDuringATriggerIsCalledFromTheNextOne) {
    // AddLate runs on every trigger. The second one calls the b added by the first and adds
    // another b, which that same trigger does not call.
    Rewirer rewirer{&center, &b, &heard};
    center.AddEventListener("e", rewirer, &Rewirer::AddLate);
    center.AddEventListener("e", a, &Ear::Hear);
    center.EventTrigger("e");
    EXPECT_EQ(heard, (Journal{"add", "a"}));
    heard.clear();
    center.EventTrigger("e");
    EXPECT_EQ(heard, (Journal{"add", "a", "b"}));
}

TEST_F(EventCenterTest, ListenersRemovedDuringATriggerStillRunInIt) {
    Rewirer rewirer{&center, &b, &heard};
    center.AddEventListener("e", rewirer, &Rewirer::RemoveSelf);
    center.AddEventListener("e", rewirer, &Rewirer::RemoveLate);
    center.AddEventListener("e", b, &Ear::Hear);
    center.EventTrigger("e");
    // Both b and the first listener are taken off the list while the trigger runs, yet b is still
    // called, because the trigger works through the list as it stood at the start.
    EXPECT_EQ(heard, (Journal{"remove self", "remove late", "b"}));
    heard.clear();
    center.EventTrigger("e");
    // RemoveLate now looks for a listener that is already gone, which does nothing.
    EXPECT_EQ(heard, (Journal{"remove late"}));
}

TEST_F(EventCenterTest, AGoneComponentsListenersAreNeverCalled) {
    auto& kept = world_.createObject("kept").addComponent<EarComponent>();
    auto& gone = world_.createObject("gone").addComponent<EarComponent>();
    kept.journal = gone.journal = &heard;
    center.AddEventListener("e", gone, &EarComponent::Hear);
    center.AddEventListener("e", kept, &EarComponent::Hear);
    gone.object().destroy();
    // The destruction is carried out during a frame, so the object is really gone before the
    // trigger.
    frame();
    center.EventTrigger("e");
    EXPECT_EQ(heard, (Journal{"kept"}));
    // The gone component's entry has also left the list, so dead listeners do not pile up. The
    // cast to a reference would throw if the entry were of another kind.
    EXPECT_EQ(dynamic_cast<PomeruSDK_EventInfo<>&>(*center.eventDic.at("e")).actions.size(), 1u);
}

struct Thrower {
    void Throw() { throw std::runtime_error("listener failed"); }
};

TEST_F(EventCenterTest, AThrowingListenerStopsTheRestOfItsTrigger) {
    Thrower thrower;
    center.AddEventListener("e", a, &Ear::Hear);
    center.AddEventListener("e", thrower, &Thrower::Throw);
    center.AddEventListener("e", b, &Ear::Hear);
    // The exception passes out of EventTrigger to its caller. The listener before the thrower has
    // already run, and b is never reached.
    EXPECT_THROW(center.EventTrigger("e"), std::runtime_error);
    EXPECT_EQ(heard, (Journal{"a"}));
}

TEST_F(EventCenterTest, ClearForgetsEveryNameAndKind) {
    center.AddEventListener("e", a, &Ear::HearFloat);
    center.Clear();
    // Without the Clear this would throw, because the name was first used with a float. Removing
    // the listener alone would not free the name for another kind.
    center.AddEventListener("e", a, &Ear::Hear);
    center.EventTrigger("e");
    EXPECT_EQ(heard, (Journal{"a"}));
}

} // namespace

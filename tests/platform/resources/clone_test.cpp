/*
 * Checks Templates::clone by making an object tree, from a written asset file or by hand, cloning
 * it and comparing the two. Trees are compared as JSON snapshots in which references appear as
 * paths from the tree's own root, so two separate trees are equal when their shape, settings and
 * internal links agree. The fixture owns one world and a journal; Recorder components reach that
 * journal through a global pointer which the fixture sets and resets. A destroy takes effect at
 * endFrame(), so tests call that before they check that something is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/resources/templates.hpp"
#include "platform/scene/settings_json.hpp"
#include "support/recorder.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
using nlohmann::json;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

// References of the three kinds settings know.
struct Linker : Component {
    static constexpr std::string_view kTypeName = "Linker";
    Ref<SceneObject> target;
    Ref<Recorder> recorder;
    std::vector<Ref<SceneObject>> stops;

    // The snapshot sees a component through this method alone, so a reference left out here would
    // also drop out of the comparison unnoticed.
    void settings(SettingsVisitor& s) override {
        s("target", target);
        s("recorder", recorder);
        s("stops", stops);
    }
};

// Not in the registry: a copy cannot make one by its type name.
struct Unlisted : Component {
    // The log test searches the warning for this very text, so the two have to change together.
    static constexpr std::string_view kTypeName = "Unlisted";
};

// Rounds to four decimals so that tiny float differences, as rotation arithmetic leaves them, do
// not make two snapshots unequal: 29.99999 becomes 30.
json rounded(Vec3 v) {
    auto r = [](float x) { return std::round(x * 1e4f) / 1e4f; };
    return json::array({r(v.x), r(v.y), r(v.z)});
}

// Everything a copy keeps of `o`, with references as paths from `root`.
json snapshot(SceneObject& o, SceneObject& root) {
    // The keys "components" and "children" come into being at the first push_back below, so an
    // object without any has no such key. Both lists keep their order, which makes order part of
    // the comparison.
    json node = {{"name", o.name()},
                 {"active", o.activeSelf()},
                 {"layer", o.layer()},
                 {"tag", o.tag()},
                 {"position", rounded(o.transform().localPosition())},
                 {"rotation", rounded(o.transform().localEulerAngles())},
                 {"scale", rounded(o.transform().localScale())}};
    for (const auto& c : o.components()) {
        // Starts as an empty object, so a component that reports no settings gives {} and not
        // null.
        json settings = json::object();
        // The lambda holds the outermost root, not `o`. Row's reference to its Label thus reads
        // the same in the original and in the copy, however deep the component sits.
        JsonSettingsWriter writer(o.world(), settings, [&root](SceneObject& t) { return pathFromRoot(root, t); });
        c->settings(writer);
        node["components"].push_back({{"type", c->typeName()}, {"enabled", c->enabled()}, {"settings", settings}});
    }
    for (const auto& child : o.children()) node["children"].push_back(snapshot(*child, root));
    return node;
}

json snapshot(SceneObject& root) {
    return snapshot(root, root);
}

// Members are built top to bottom and destroyed in reverse: the templates go before the world,
// resources and registry they were given, and the journal outlives the world whose hooks write to
// it.
struct CloneTest : ::testing::Test {
    testing_support::TempDir assets;
    Resources resources{{assets.path()}};
    Journal journal;
    World world;
    ComponentRegistry registry;
    Templates templates{world, resources, registry};

    CloneTest() {
        registry.add<Recorder>();
        registry.add<Linker>();
        testing_support::defaultJournal = &journal;
        // Row refers to Label, which stands last among its children. Badge is inactive and Label
        // has two Recorders, which the hook test relies on.
        assets.write("Zintar/Row.json", R"({
            "name": "Row", "layer": "UI", "tag": "Row",
            "transform": {"position": [1, 2, 3], "rotation": [0, 30, 0], "scale": [2, 2, 2]},
            "components": [{"type": "Recorder", "label": "from the file", "count": 1, "target": "Label"}],
            "children": [
                {"name": "Icon", "components": [{"type": "Recorder", "label": "icon"}]},
                {"name": "Badge", "active": false, "components": [{"type": "Recorder"}]},
                {"name": "Label", "components": [{"type": "Recorder"}, {"type": "Recorder", "label": "second"}]}
            ]})");
    }
    ~CloneTest() override {
        // Clearing runs hide and destroy hooks that write to the journal, so it happens while the
        // journal is still there. The global is reset afterwards, since it would otherwise point
        // into a fixture that is gone.
        world.clearAll();
        testing_support::defaultJournal = nullptr;
    }

    SceneObject& row() {
        SceneObject* made = templates.instantiate("Zintar/Row");
        EXPECT_NE(made, nullptr);
        return *made;
    }
    void endFrame() { world.processDestroys(); }
};

TEST_F(CloneTest, ACopyHasTheSameTreeAndTheCurrentSettings) {
    SceneObject& original = row();
    auto* rec = original.getComponent<Recorder>();
    rec->label = "changed at run time";
    rec->count = 5;
    // The file's order Icon, Badge, Label becomes Label, Icon, Badge. Like the other changes here
    // it exists in the live row alone, so a clone rebuilt from the file would fail the comparison.
    original.find("Label")->setSiblingIndex(0);
    original.find("Icon")->getComponent<Recorder>()->setEnabled(false);
    original.find("Icon")->transform().setLocalEulerAngles({10, 0, 0});
    original.find("Badge")->setLayer(4);

    SceneObject* copy = templates.clone(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &original);
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(snapshot(*copy), snapshot(original));
    EXPECT_EQ(copy->getComponent<Recorder>()->label, "changed at run time") << "not the file's settings";
    EXPECT_EQ(copy->child(0).name(), "Label") << "children in their current order";
    // Compared by address, because the original has a Label too.
    EXPECT_EQ(copy->getComponent<Recorder>()->target.get(), copy->find("Label"));
}

TEST_F(CloneTest, CopiesLiveOnTheirOwnAndACopyCanBeCopied) {
    SceneObject& original = row();
    Ref<SceneObject> first = templates.clone(original);
    ASSERT_TRUE(first);
    Ref<SceneObject> second = templates.clone(*first);
    ASSERT_TRUE(second);
    // Taken while the original is alive, as it serves as the yardstick after the original has been
    // destroyed.
    const json expected = snapshot(original);
    EXPECT_EQ(snapshot(*second), expected);
    EXPECT_EQ(second->getComponent<Recorder>()->target.get(), second->find("Label")) << "the copy's own child";

    Ref<Recorder> secondLabel = second->find("Label")->getComponent<Recorder>();
    original.destroy();
    endFrame();
    ASSERT_TRUE(first) << "destroying the original leaves its copies";
    EXPECT_EQ(snapshot(*first), expected);

    // Drops the hooks of the original's destruction. The original and both copies are named Row,
    // so the count of 1 below would otherwise take in the original's entry as well.
    journal.clear();
    first->destroy();
    endFrame();
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    EXPECT_TRUE(secondLabel);
    EXPECT_EQ(snapshot(*second), expected);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Row:destroy"), 1) << "only the destroyed copy's hooks";
}

TEST_F(CloneTest, InternalReferencesPointIntoTheCopyAndOutsideOnesStay) {
    SceneObject& outside = world.createObject("Outside");
    auto& outsideRecorder = outside.addComponent<Recorder>();
    SceneObject& original = world.createObject("Row");
    // Two children with the same name: a copy that found its references by name could not tell
    // slotB from slotA.
    SceneObject& slotA = world.createObject("Slot", &original);
    SceneObject& slotB = world.createObject("Slot", &original);
    SceneObject& icon = world.createObject("Icon", &original);
    SceneObject& dying = world.createObject("Dying", &original);
    auto& iconRecorder = icon.addComponent<Recorder>();
    auto& links = original.addComponent<Linker>();
    links.target = &slotB;
    links.recorder = &iconRecorder;
    // One entry for each case: the root itself, an object outside the tree, none, a child, and a
    // child about to be destroyed. The copy has to keep all five positions, even where the entry
    // turns out empty.
    links.stops = {&original, &outside, nullptr, &slotA, &dying};
    auto& outward = icon.addComponent<Linker>();
    outward.recorder = &outsideRecorder;
    outward.target = &icon;
    // No endFrame() follows, so the object is marked for destruction but has not been removed when
    // the clone is made. Of four children, three are copied.
    dying.destroy();

    SceneObject* copy = templates.clone(original);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->childCount(), 3u) << "an object on its way out is not copied";
    auto* copied = copy->getComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->target.get(), &copy->child(1)) << "the second of two same-named children";
    EXPECT_EQ(copied->recorder.get(), copy->find("Icon")->getComponent<Recorder>());
    ASSERT_EQ(copied->stops.size(), 5u);
    EXPECT_EQ(copied->stops[0].get(), copy);
    EXPECT_EQ(copied->stops[1].get(), &outside);
    EXPECT_FALSE(copied->stops[2]);
    EXPECT_EQ(copied->stops[3].get(), &copy->child(0));
    EXPECT_FALSE(copied->stops[4]) << "a reference to what was left out reads as none";
    auto* copiedOutward = copy->find("Icon")->getComponent<Linker>();
    EXPECT_EQ(copiedOutward->recorder.get(), &outsideRecorder);
    EXPECT_EQ(copiedOutward->target.get(), copy->find("Icon"));
    EXPECT_EQ(links.target.get(), &slotB) << "the original is untouched";
    EXPECT_EQ(links.stops[0].get(), &original);
}

TEST_F(CloneTest, HooksOfTheCopyRunBeforeCloneReturns) {
    SceneObject& original = row();
    original.find("Icon")->getComponent<Recorder>()->setEnabled(false);
    journal.clear();
    SceneObject* copy = templates.clone(original);
    ASSERT_NE(copy, nullptr);
    // Parents come before children, and each component is shown right after it is created. Label
    // appears twice because it has two Recorders.
    EXPECT_EQ(journal, (Journal{"Row:create", "Row:show", "Icon:create", "Label:create", "Label:show", "Label:create",
                                "Label:show"}))
        << "the hidden badge waits, the disabled icon is created but not shown";
    journal.clear();
    copy->find("Badge")->setActive(true);
    EXPECT_EQ(journal, (Journal{"Badge:create", "Badge:show"}));

    original.setActive(false);
    journal.clear();
    SceneObject* hidden = templates.clone(original);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_TRUE(journal.empty()) << "a copy of an inactive object waits to be shown";
}

TEST_F(CloneTest, PlacesTheCopyUnderAParentOrAtAWorldPose) {
    SceneObject& original = row();
    SceneObject& area = world.createObject("PlayArea");
    area.transform().setLocalPosition({0, 0, 5});
    SceneObject* placed = templates.clone(original, Vec3{1, 2, 3}, Quat::identity(), &area);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->parent(), &area);
    // The position given is in world space: z 3 under an area at z 5 gives a local z of -2.
    EXPECT_EQ(placed->transform().localPosition(), Vec3(1, 2, -2));

    SceneObject* inside = templates.clone(original, &original);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->parent(), &original);
    // The original now has four children, its own three and this copy; the copy has just the three
    // that were there when cloning began.
    EXPECT_EQ(inside->childCount(), 3u) << "a copy made under its original does not contain itself";
    EXPECT_EQ(inside->transform().localPosition(), Vec3(1, 2, 3)) << "the local transform is kept";
}

TEST_F(CloneTest, WhatCannotBeCopiedIsToldInTheLog) {
    SceneObject& original = row();
    original.find("Icon")->addComponent<Unlisted>();
    log::clearRecent();
    SceneObject* copy = templates.clone(original);
    ASSERT_NE(copy, nullptr);
    // Asks for up to five lines so that a second, unwanted message would show up in the count.
    ASSERT_EQ(log::recent(5).size(), 1u);
    EXPECT_EQ(log::recent(1)[0].level, log::Level::Warning);
    EXPECT_NE(log::recent(1)[0].text.find("Unlisted"), std::string::npos) << log::recent(1)[0].text;
    // The original's Icon has two components, Recorder and Unlisted; the copy keeps the Recorder.
    EXPECT_EQ(copy->find("Icon")->components().size(), 1u) << "the rest is copied";

    // Cloning does not cross worlds: an object from another world is refused, and so is a parent
    // from one. Each refusal returns null and logs one line.
    World other;
    SceneObject& stranger = other.createObject("Stranger");
    log::clearRecent();
    EXPECT_EQ(templates.clone(stranger), nullptr);
    EXPECT_EQ(templates.clone(original, &stranger), nullptr);
    ASSERT_EQ(log::recent(5).size(), 2u);
    EXPECT_EQ(log::recent(1)[0].level, log::Level::Error);
    other.clearAll();
}

} // namespace

/*
 * Tests the line renderer: texture scrolling over time, the choice between world and local points,
 * and reading its settings from a template. The scrolling tests step the animation system and
 * compare offsets, which stay within 0 to 1.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "anim_fixture.hpp"
#include "platform/anim/anim_components.hpp"
#include "platform/anim/line_renderer.hpp"
#include "platform/scene/template_builder.hpp"

using namespace platform;
using anim_test::expectNear;

namespace {

struct LineTest : anim_test::AnimWorld {
    SceneObject& rope = world.createObject("rope");
    LineRenderer& line = rope.addComponent<LineRenderer>();
};

// Negative speeds wrap too: after 0.5 s, y is -0.125, which becomes 0.875. After 2 s, x reaches
// exactly 1 and becomes 0.
TEST_F(LineTest, TextureOffsetScrollsBySpeedAndWraps) {
    line.setScrollSpeed({0.5f, -0.25f});
    struct Case {
        float after; // total seconds
        Vec2 offset;
    };
    // Kept across the cases, so each one runs only the time since the one before.
    float elapsed = 0.0f;
    for (Case c : {Case{0.5f, {0.25f, 0.875f}}, Case{1.0f, {0.5f, 0.75f}}, Case{2.0f, {0.0f, 0.5f}},
                   Case{5.0f, {0.5f, 0.75f}}}) {
        SCOPED_TRACE(c.after);
        for (; elapsed < c.after; elapsed += 0.25f) frame(0.25f);
        EXPECT_NEAR(line.textureOffset().x, c.offset.x, 1e-5f);
        EXPECT_NEAR(line.textureOffset().y, c.offset.y, 1e-5f);
    }
}

// The first frame has the line disabled on a shown object, the second has it enabled on a hidden
// one; either alone must stop the scrolling.
TEST_F(LineTest, DisabledOrHiddenLinesDoNotScroll) {
    line.setScrollSpeed({1.0f, 0.0f});
    line.setEnabled(false);
    frame(0.25f);
    rope.setActive(false);
    line.setEnabled(true);
    frame(0.25f);
    EXPECT_FLOAT_EQ(line.textureOffset().x, 0.0f);
    rope.setActive(true);
    frame(0.25f);
    EXPECT_FLOAT_EQ(line.textureOffset().x, 0.25f);
}

// In local space the points are scaled, then moved: (1, 0, 0) becomes (2, 0, 0) and then (2, 2,
// 0). Index 2 is one past the end, so setPoint() refuses it.
TEST_F(LineTest, LocalPointsFollowTheObjectWhileWorldPointsStay) {
    line.setPoints({{0, 0, 0}, {1, 0, 0}});
    rope.transform().setLocalPosition({0, 2, 0});
    rope.transform().setLocalScale({2, 2, 2});
    EXPECT_EQ(line.worldPoints(), line.points());
    line.setWorldSpace(false);
    auto world = line.worldPoints();
    ASSERT_EQ(world.size(), 2u);
    expectNear(world[0], {0, 2, 0});
    expectNear(world[1], {2, 2, 0});
    EXPECT_FALSE(line.setPoint(2, {}));
}

TEST(LineSettingsTest, ReadsItsSettings) {
    World world;
    ComponentRegistry registry;
    addAnimComponents(registry);
    TemplateBuilder builder(world, registry, [](std::string_view) { return nullptr; });
    auto tree = builder.build(nlohmann::json::parse(R"({"name": "Aim", "components": [{"type": "LineRenderer",
        "points": [[0, 0, 0], [0, 1, 0], [0, 2, 0]], "startWidth": 0.2, "endWidth": 0, "startColor": "#ff0000",
        "endColor": [0, 0, 1, 0], "textureOffset": [1.5, -0.25], "scrollSpeed": [2, 0], "enabled": false}]})"),
                              "test");
    ASSERT_NE(tree, nullptr);
    auto& line = *world.adopt(std::move(tree)).getComponent<LineRenderer>();
    EXPECT_FALSE(line.enabled());
    EXPECT_EQ(line.pointCount(), 3u);
    // Halfway along, the width lies between 0.2 and 0, and the colour between opaque red and fully
    // transparent blue.
    EXPECT_FLOAT_EQ(line.widthAt(0.5f), 0.1f);
    EXPECT_EQ(line.colorAt(0.5f), Color(0.5f, 0, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(line.textureOffset().x, 0.5f);
    EXPECT_FLOAT_EQ(line.textureOffset().y, 0.75f);
}

} // namespace

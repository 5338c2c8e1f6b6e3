// A world with a UI system and ways to build rects and drive frames, for the UI tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/device/device.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_system.hpp"

namespace ui_testing {

struct RectPlacement {
    platform::Vec2 anchorMin{0.5f, 0.5f};
    platform::Vec2 anchorMax{0.5f, 0.5f};
    platform::Vec2 pivot{0.5f, 0.5f};
    platform::Vec2 sizeDelta{100, 100};
    platform::Vec2 anchoredPosition{};
};

inline const RectPlacement kStretch{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}};

// Usable on its own where a test builds several scenes (one per case of a table).
struct UiScene {
    // The screen's owner; made before the world so that it outlives the objects.
    platform::Device device;
    platform::World world;
    platform::UiSystem ui{world};

    UiScene() { world.setService<platform::Device>(&device); }
    platform::Input& input() { return ui.input(); }
    void setScreenSize(int width, int height) { device.setScreenSize(width, height); }

    platform::SceneObject& canvas(const std::string& name, int sortingOrder = 0) {
        platform::SceneObject& o = world.createObject(name);
        o.addComponent<platform::Canvas>().setSortingOrder(sortingOrder);
        return o;
    }
    platform::SceneObject& rect(platform::SceneObject& parent, const std::string& name,
                                const RectPlacement& placement) {
        platform::SceneObject& o = world.createObject(name, &parent);
        auto& r = o.addComponent<platform::RectLayout>();
        r.setAnchors(placement.anchorMin, placement.anchorMax);
        r.setPivot(placement.pivot);
        r.setSizeDelta(placement.sizeDelta);
        r.setAnchoredPosition(placement.anchoredPosition);
        return o;
    }
    // A rect with an Image that takes raycasts.
    platform::SceneObject& image(platform::SceneObject& parent, const std::string& name,
                                 const RectPlacement& placement) {
        platform::SceneObject& o = rect(parent, name, placement);
        o.addComponent<platform::Image>();
        return o;
    }
    static platform::Vec2 centreOf(const platform::SceneObject& o) {
        return o.getComponent<platform::RectLayout>()->screenCenter();
    }

    // One frame in the order of the frame loop, the UI system taking the input.
    void frame() {
        world.clock().advance(1.0f / 60);
        world.runStarts();
        ui.onInput(1.0f / 60);
        world.runFrameHooks();
        world.runLateFrameHooks();
        world.processDestroys();
    }
    void tap(platform::Vec2 p) {
        input().injectPointerDown(p);
        input().injectPointerUp(p);
        frame();
    }
    void press(platform::Vec2 p) {
        input().injectPointerDown(p);
        frame();
    }
    void moveTo(platform::Vec2 p) {
        input().injectPointerMove(p);
        frame();
    }
    void release(platform::Vec2 p) {
        input().injectPointerUp(p);
        frame();
    }
};

struct UiFixture : ::testing::Test, UiScene {};

} // namespace ui_testing

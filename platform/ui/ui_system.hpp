// The UI system: screen size, the layout of every canvas, hit tests and pointer, key and text dispatch.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/app/engine_system.hpp"
#include "platform/scene/ref.hpp"
#include "platform/ui/draw_list.hpp"
#include "platform/ui/pointer_events.hpp"
#include "platform/ui/ui_layers.hpp"

namespace platform {

class InputField;
class World;

// Each frame's input phase takes the injected input (Input::beginFrame), lays the canvases out and sends the
// pointer events to the widgets, typed text and keys to the focused input field. The pointer is one touch
// (pointer id 0): see pointer_events.hpp for the rules.
class UiSystem final : public EngineSystem {
public:
    static constexpr Vec2 kDefaultScreenSize{540, 960};
    // Screen pixels the pointer moves from where it went down before a drag starts.
    static constexpr float kDragThreshold = 10.0f;

    // Starts with a clean input state.
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The UI system of a world, if it has one.
    static UiSystem* of(const World& world);
    // The screen size of the world's UI system, or the default one.
    static Vec2 screenSizeOf(const World& world);

    World& world() const { return world_; }
    Vec2 screenSize() const { return screenSize_; }
    // Pixels; sizes below 1 are refused with a warning.
    void setScreenSize(int width, int height);

    void onInput(float unscaledDelta) override;

    // Lays every canvas out now; hit tests and the draw list do it themselves first.
    void layout();
    const std::vector<UiLayer>& layers() const { return layers_; }
    // The topmost object whose graphic takes a raycast at `screenPoint`, or nullptr.
    SceneObject* raycast(Vec2 screenPoint);
    // Every object that takes it, topmost first.
    std::vector<SceneObject*> raycastAll(Vec2 screenPoint);
    // The visible widgets of all canvases in draw order (see draw_list.hpp).
    std::vector<UiDrawItem> drawList();
    // Objects that another system draws in the UI's draw order (as custom items of the draw list).
    void setCustomDrawables(UiCustomDrawables customDrawables) { customDrawables_ = std::move(customDrawables); }
    bool hasCustomDrawables() const { return static_cast<bool>(customDrawables_); }

    // The input field that typed text goes to.
    InputField* focused() const { return focused_.get(); }
    // Moves the focus (nullptr: none); the field losing it ends its edit.
    void setFocus(InputField* field);
    // True while an input field is focused: the window runner turns text input (the on-screen keyboard) on.
    bool wantsTextInput() const { return focused_.get() != nullptr; }

    // What the pointer last did, for the driver and for tests.
    struct PointerRecord {
        // Grows with every record; 0 before the first.
        std::uint64_t serial = 0;
        Vec2 position;
        // The topmost raycast target.
        Ref<SceneObject> hit;
        // The object whose handler took the event.
        Ref<SceneObject> handler;
    };
    const PointerRecord& lastPress() const { return lastPress_; }
    const PointerRecord& lastRelease() const { return lastRelease_; }
    // Only clicks that reached a click handler.
    const PointerRecord& lastClick() const { return lastClick_; }

private:
    void pointerDown(Vec2 position);
    void pointerMove(Vec2 position);
    void pointerUp(Vec2 position);
    void movePointer(Vec2 position);
    void hover(SceneObject* hit);
    void key(const std::string& name);
    void typed(const std::string& text);
    PointerEvent makeEvent(SceneObject* hit) const;
    void record(PointerRecord& record, Vec2 position, SceneObject* hit, SceneObject* handler);

    World& world_;
    Vec2 screenSize_ = kDefaultScreenSize;
    std::vector<UiLayer> layers_;
    UiCustomDrawables customDrawables_;
    Ref<InputField> focused_;

    bool down_ = false;
    bool dragging_ = false;
    Vec2 position_;
    Vec2 pressPosition_;
    Vec2 delta_;
    Ref<SceneObject> pressTarget_;
    Ref<SceneObject> clickTarget_;
    Ref<SceneObject> dragTarget_;
    std::vector<Ref<SceneObject>> hovered_;
    PointerRecord lastPress_, lastRelease_, lastClick_;
    std::uint64_t serial_ = 0;
};

} // namespace platform

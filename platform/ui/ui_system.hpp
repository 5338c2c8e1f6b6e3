// The UI system: screen size, the layout of every canvas, hit tests and pointer, key and text dispatch.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/engine_system.hpp"
#include "platform/scene/ref.hpp"
#include "platform/ui/draw_list.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/pointer_events.hpp"
#include "platform/ui/ui_layers.hpp"

namespace platform {

class Device;
class InputField;
class World;

// Size of a text laid out in the font that draws it.
using TextMeasurer = std::function<Vec2(std::string_view text, float fontSize, float wrapWidth, float lineSpacing)>;
// The pixel size of a sprite, when the one who loads textures knows it.
using SpriteSizeProvider = std::function<std::optional<Vec2>(std::string_view spritePath)>;

// Owns the world's input state (also a world service). Each frame's input phase takes the injected input, lays the
// canvases out and sends the pointer events to the widgets, typed text and keys to the focused input field. The pointer
// is one touch (pointer id 0): see pointer_events.hpp for the rules.
class UiSystem final : public EngineSystem {
public:
    int order() const override { return system_order::kUi; }
    const char* systemName() const override { return "UiSystem"; }
    // click, press, release PATH | drag PATH DX DY | tap X Y | swipe X1 Y1 X2 Y2 [FRAMES] | scroll X Y DX DY |
    // key NAME | type TEXT
    void addDriverCommands(DriverCommands& commands) override;

    static constexpr Vec2 kDefaultScreenSize{540, 960};
    // Screen pixels the pointer moves from where it went down before a drag starts.
    static constexpr float kDragThreshold = 10.0f;
    // Text measures kept at most; all are forgotten when there would be more.
    static constexpr std::size_t kKeptMeasures = 4096;

    // Starts with a clean input state. The screen size is the device's (the world's Device service), or the
    // default one in worlds without a device.
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The UI system of a world, if it has one.
    static UiSystem* of(const World& world);
    // The screen size of the world's device, or the default one.
    static Vec2 screenSizeOf(const World& world);

    World& world() const { return world_; }
    Input& input() { return input_; }
    Vec2 screenSize() const { return screenSizeOf(world_); }

    // The renderer installs its font's measure and its textures' sizes; until then texts are estimated
    // (Text::estimateSize) and sprites have no native size. An empty function removes one. Measures are kept (by
    // text and sizes) until the measurer changes: layout asks for the same texts every frame.
    void setTextMeasurer(TextMeasurer measurer) {
        measurer_ = std::move(measurer);
        measures_.clear();
    }
    // Measures text with colour and size tags (see rich_text.hpp); without one, such text is measured by the plain
    // measurer with its tags taken out.
    void setRichTextMeasurer(TextMeasurer measurer) {
        richMeasurer_ = std::move(measurer);
        measures_.clear();
    }
    void setSpriteSizeProvider(SpriteSizeProvider provider) { spriteSizes_ = std::move(provider); }
    // `richText`: the text's tags are read rather than measured as text.
    Vec2 measureText(std::string_view text, float fontSize, float wrapWidth, float lineSpacing,
                     bool richText = false) const;
    std::optional<Vec2> spriteSize(std::string_view spritePath) const;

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
        // Their paths when the event came (a button may destroy its own dialog); empty for none.
        std::string hitPath;
        std::string handlerPath;
    };
    const PointerRecord& lastPress() const { return lastPress_; }
    const PointerRecord& lastRelease() const { return lastRelease_; }
    // Only clicks that reached a click handler.
    const PointerRecord& lastClick() const { return lastClick_; }
    // Drags that began (the handler is the dragged object) and wheel turns (the handler took the scroll).
    const PointerRecord& lastDragBegin() const { return lastDragBegin_; }
    const PointerRecord& lastScroll() const { return lastScroll_; }

private:
    void pointerDown(Vec2 position);
    void pointerMove(Vec2 position);
    void pointerUp(Vec2 position);
    void movePointer(Vec2 position);
    void hover(SceneObject* hit);
    void key(const std::string& name);
    void typed(const std::string& text);
    void scroll(Vec2 delta);
    PointerEvent makeEvent(SceneObject* hit) const;
    void record(PointerRecord& record, Vec2 position, SceneObject* hit, SceneObject* handler);

    World& world_;
    Input input_;
    TextMeasurer measurer_;
    TextMeasurer richMeasurer_;
    mutable std::unordered_map<std::string, Vec2> measures_;
    SpriteSizeProvider spriteSizes_;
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
    PointerRecord lastPress_, lastRelease_, lastClick_, lastDragBegin_, lastScroll_;
    std::uint64_t serial_ = 0;
};

} // namespace platform

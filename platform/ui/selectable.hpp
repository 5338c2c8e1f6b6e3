// Base of the interactive widgets (Button, Toggle, Slider, InputField): interactable flag and the pressed look.
#pragma once

#include "platform/scene/component.hpp"
#include "platform/ui/pointer_events.hpp"

namespace platform {

class Graphic;

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

enum class SelectableTransition { None, ColorTint };

// Tints multiplied onto the target graphic's colour in each state.
struct ColorTint {
    Color normal = Color::white();
    Color highlighted{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

// Pressed while the pointer that went down on it is still over it; highlighted while the pointer is over it
// otherwise; disabled when not interactable, which a CanvasGroup above can also cause.
class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerLeaveHandler {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable);
    // Its own flag and every CanvasGroup above allow it, and the component is active and enabled.
    bool isInteractable() const;

    // The graphic the tint goes on: the one set, else the first on the same object.
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* graphic);
    const ColorTint& colors() const { return colors_; }
    void setColors(const ColorTint& colors);
    SelectableTransition transition() const { return transition_; }
    void setTransition(SelectableTransition transition);

    SelectionState state() const;

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onPointerEnter(const PointerEvent& event) override;
    void onPointerLeave(const PointerEvent& event) override;

    void onShow() override;
    void onHide() override;
    // Follows changes of the groups above.
    void onLateFrame() override;

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;

protected:
    // Puts the current state's tint on the target graphic.
    void updateLook();
    bool pressed() const { return pressed_; }

private:
    bool interactable_ = true;
    SelectableTransition transition_ = SelectableTransition::ColorTint;
    ColorTint colors_;
    Ref<Graphic> target_;
    bool pressed_ = false;
    bool hovered_ = false;
};

} // namespace platform

// The Toggle component (an on/off switch, optionally one of a group) and the ToggleGroup it can belong to.
#pragma once

#include <string_view>
#include <vector>

#include "platform/ui/handler_list.hpp"
#include "platform/ui/selectable.hpp"

namespace platform {

class Graphic;
class Toggle;

// At most one of its shown toggles is on; with allowSwitchOff false, clicking the one that is on keeps it on.
class ToggleGroup : public Component {
public:
    static constexpr std::string_view kTypeName = "ToggleGroup";

    bool allowSwitchOff() const { return allowSwitchOff_; }
    void setAllowSwitchOff(bool allow) { allowSwitchOff_ = allow; }
    // The shown toggles of the group, in the order they joined.
    std::vector<Toggle*> toggles() const;
    Toggle* firstOn() const;
    bool anyOn() const { return firstOn() != nullptr; }
    // Turns every toggle off, telling their handlers, even when switching off is not allowed.
    void setAllOff();

    void settings(SettingsVisitor& s) override;

private:
    friend class Toggle;
    void join(Toggle& toggle);
    void leave(Toggle& toggle);
    // `toggle` went on: every other one goes off.
    void turnedOn(Toggle& toggle, bool notify);

    bool allowSwitchOff_ = false;
    std::vector<Ref<Toggle>> toggles_;
};

// Clicking flips it. onValueChanged fires whenever its value changes, from a click or from setIsOn; never for
// setIsOnWithoutNotify. The checkmark graphic is enabled while it is on.
class Toggle : public Selectable, public PointerClickHandler {
public:
    static constexpr std::string_view kTypeName = "Toggle";

    Toggle() { onValueChanged.setName("Toggle onValueChanged"); }

    HandlerList<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on) { set(on, true); }
    void setIsOnWithoutNotify(bool on) { set(on, false); }

    ToggleGroup* group() const { return group_.get(); }
    void setGroup(ToggleGroup* group);
    Graphic* checkmark() const { return checkmark_.get(); }
    void setCheckmark(Graphic* graphic);

    void onPointerClick(const PointerEvent& event) override;
    void onShow() override;
    void onHide() override;
    void settings(SettingsVisitor& s) override;

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    void apply(bool on, bool notify);
    void showCheckmark();

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
    Ref<ToggleGroup> joined_;
    Ref<Graphic> checkmark_;
};

} // namespace platform

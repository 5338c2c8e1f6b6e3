// The Button component: runs its onClick handlers when clicked while interactable.
#pragma once

#include <string_view>

#include "platform/ui/handler_list.hpp"
#include "platform/ui/selectable.hpp"

namespace platform {

class Button : public Selectable, public PointerClickHandler {
public:
    static constexpr std::string_view kTypeName = "Button";

    Button() { onClick.setName("Button onClick"); }

    HandlerList<> onClick;

    void onPointerClick(const PointerEvent& event) override;
};

} // namespace platform

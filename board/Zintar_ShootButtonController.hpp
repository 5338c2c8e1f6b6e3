// The on-screen shoot control: pressing and releasing it fires the waiting block, or the armed prop or horn.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/ui/pointer_events.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// On "Canvas/BG/ShootButton", an invisible widget over the play area between the score panel and the prop bar, drawn
// below the bar and the screens: a press that starts on them never reaches it. The drag in between turns the board
// (Zintar_Rotate beside it); the release fires.
class Zintar_ShootButtonController : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    static constexpr std::string_view kTypeName = "Zintar_ShootButtonController";

    // With the horn armed: the blast, and one horn taken from the stock. With a prop armed: the cancel panel hides
    // and one of that prop is taken.
    void onPointerDown(const PointerEvent& event) override;
    // With the horn armed: it is disarmed. With a prop armed: the prop is fired. Otherwise the waiting block is fired
    // when shooting is enabled and no merge result is in the first half of its animation.
    void onPointerUp(const PointerEvent& event) override;
};

} // namespace zintar

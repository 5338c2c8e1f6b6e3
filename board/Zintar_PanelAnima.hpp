// Opens and closes a screen; for now closing hides it at once.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// Stand-in for the panel animations: no show or hide animation yet.
class Zintar_PanelAnima : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_PanelAnima";

    // Closes the panel: hides its object.
    void ClockButtonClick();
};

} // namespace zintar

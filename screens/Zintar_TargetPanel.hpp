// The target screen's marker: the game controller fills and shows it and handles its button.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"

namespace zintar {

// On "Canvas/BG/TargetPanel"; no behaviour of its own.
class Zintar_TargetPanel : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_TargetPanel";
};

} // namespace zintar

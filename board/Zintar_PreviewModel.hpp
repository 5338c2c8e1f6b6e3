// What the controller asks of a block preview on a screen; the screens' Zintar_ShowModel draws it.
#pragma once

#include <string>

#include "platform/scene/component.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

class Zintar_PreviewModel : public Component {
public:
    // Shows a block bearing `num` in the current skin.
    virtual void SetTextureAndNum(const std::string& num) = 0;
};

} // namespace zintar

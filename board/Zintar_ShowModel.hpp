// A block preview on a screen (the target and level-clear screens) showing a number in the current skin.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// Stand-in for the skin rule's preview: shows the current skin's child ("1", "2", …) when there is one, puts the
// number's decal on "<skin>/Quad/QuadMesh" and its colour on "<skin>/model", and writes the number into any text
// below it. Missing parts are skipped.
class Zintar_ShowModel : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_ShowModel";

    // The number shown, empty before the first call.
    std::string mNum;
    int mSkinID = 1;

    void SetTextureAndNum(const std::string& num);
};

} // namespace zintar

// A block preview on a screen (the target and level-clear screens) showing a number in the current skin.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// Stand-in for the skin rule's preview: on its `model` (a 3D block that a camera renders for the screen; itself
// when unset) shows the current skin's child ("1", "2", …) when there is one, puts the number's decal on
// "<skin>/Quad/QuadMesh" and its colour on "<skin>/model", and writes the number into any text below either.
// Missing parts are skipped. `stage` (the model and the camera that renders it; the model when unset) is shown only
// while the preview is, so the camera costs nothing otherwise.
class Zintar_ShowModel : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_ShowModel";

    // The number shown, empty before the first call.
    std::string mNum;
    int mSkinID = 1;
    Ref<SceneObject> model;
    Ref<SceneObject> stage;

    void SetTextureAndNum(const std::string& num);

    void settings(SettingsVisitor& s) override;
    void onShow() override;
    void onHide() override;
};

} // namespace zintar

// A block preview on a screen: a number in the current skin (the target and level-clear screens), or a skin on its
// own (the skin pop-up).
#pragma once

#include <string>
#include <string_view>

#include "board/Zintar_PreviewModel.hpp"
#include "platform/core/math.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/ref.hpp"

namespace zintar {

// On its `model` (a 3D block with one child per skin, "1" … "5", that a camera renders for the screen; itself when
// unset) exactly the shown skin's child is active. A skin's number face is "<id>/Quad/QuadMesh", its body
// "<id>/model" ("<id>/model/bottle" and the liquid "<id>/model/liquid" for skin 2); missing parts are skipped.
// `stage` (the model and its camera; the model when unset) is active only while the preview is, so the camera costs
// nothing otherwise.
class Zintar_ShowModel : public Zintar_PreviewModel {
public:
    static constexpr std::string_view kTypeName = "Zintar_ShowModel";
    // The skin whose body has a second part, the liquid.
    static constexpr int kBottleSkin = 2;

    // The number face and the body (and liquid) of the shown skin.
    Ref<MeshRenderer> numMeshRen, modelMaterial, modelMaterial2;
    int mSkinID = 1;
    // The number shown, empty before the first SetTextureAndNum (and after a ShowSkinModel).
    std::string mNum;
    Ref<SceneObject> model;
    Ref<SceneObject> stage;

    // A skin on its own: the skin's child without its number, in the skin's colour.
    void ShowSkinModel(int id);
    // A block bearing `num` in the controller's current skin, with its decal and the number's colour; any text on
    // the model or the preview's object shows the number too.
    void SetTextureAndNum(const std::string& num) override;
    // The body (and liquid) in the colour of `num`, black for "black".
    void SetTexture(const std::string& num);
    // The body (and liquid) in the colour of skin `id`; an id without a colour changes nothing.
    void SetSkinColor(int id);
    // "#d840b2", "0xd840b2" or "d840b2cc" as a colour: red, green, blue, and alpha only from an eight-digit text.
    // A text that is no such colour gives white after a warning.
    static Color32 HexToColor(std::string_view hex);

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onShow() override;
    void onHide() override;

private:
    SceneObject& root() { return model ? *model : object(); }
    // Finds the parts of skin `id` and shows only its child.
    void showSkin(int id);
    void paintBody(Color colour);
};

} // namespace zintar

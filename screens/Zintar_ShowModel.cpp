/*
 * Dresses a 3D block for display: it picks the child of one skin, then sets that child's face,
 * colour and texts. Both entry points, ShowSkinModel and SetTextureAndNum, go through showSkin
 * first, which refills the renderer Refs that the painting methods use. Colours come from the skin
 * table here or, for a number, from the game manager. Calling SetTexture or SetSkinColor alone
 * repaints whichever skin was found last.
 */
#include "screens/Zintar_ShowModel.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "board/Zintar_GameManager.hpp"
#include "platform/core/log.hpp"
#include "platform/render/world_text.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/text.hpp"

namespace zintar {

namespace {

// Given as a number, this means a block without a face: SetTextureAndNum hides the face and
// SetTexture paints the body black.
constexpr std::string_view kBlack = "black";

// The preview colours of the skins, skin 1 first.
constexpr std::array<std::string_view, 5> kSkinColors{"d840b2", "51e710", "1863f6", "fcb20d", "df6f2c"};

void setColour(MeshRenderer* renderer, Color colour) {
    if (!renderer) return;
    Material& material = renderer->material();
    // A see-through body (the bottle) keeps its own opacity.
    if (material.transparent) colour.a = material.color.a;
    material.color = colour;
}

std::string without(std::string text, std::string_view part) {
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

} // namespace

void Zintar_ShowModel::settings(SettingsVisitor& s) {
    s("model", model);
    s("stage", stage);
}

void Zintar_ShowModel::describe(nlohmann::json& node) const {
    node["mSkinID"] = mSkinID;
    node["mNum"] = mNum;
}

void Zintar_ShowModel::onShow() {
    // The stage takes precedence over the model. With neither set nothing is switched, because the
    // preview is then its own model.
    if (SceneObject* shown = stage ? stage.get() : model.get()) shown->setActive(true);
}

void Zintar_ShowModel::onHide() {
    if (SceneObject* shown = stage ? stage.get() : model.get()) shown->setActive(false);
}

void Zintar_ShowModel::showSkin(int id) {
    mSkinID = id;
    const std::string skin = std::to_string(id);
    SceneObject& base = root();
    // Cleared first, so a part the new skin lacks leaves an empty Ref and not the previous skin's
    // renderer, which would otherwise be painted.
    numMeshRen.reset();
    modelMaterial.reset();
    modelMaterial2.reset();
    if (SceneObject* face = base.find(skin + "/Quad/QuadMesh")) numMeshRen = face->getComponent<MeshRenderer>();
    SceneObject* body = base.find(skin + (id == kBottleSkin ? "/model/bottle" : "/model"));
    if (body) modelMaterial = body->getComponent<MeshRenderer>();
    if (id == kBottleSkin) {
        if (SceneObject* liquid = base.find(skin + "/model/liquid"))
            modelMaterial2 = liquid->getComponent<MeshRenderer>();
    }
    // Returning here keeps the loop below from hiding every child when none bears this id.
    if (!base.find(skin)) {
        log::warn("Zintar_ShowModel '{}': no model for skin {}", object().path(), skin);
        return;
    }
    for (const auto& child : base.children()) child->setActive(child->name() == skin);
}

void Zintar_ShowModel::paintBody(Color colour) {
    setColour(modelMaterial.get(), colour);
    setColour(modelMaterial2.get(), colour);
}

void Zintar_ShowModel::ShowSkinModel(int id) {
    // 1. and 2.
    showSkin(id);
    mNum.clear();
    if (MeshRenderer* face = numMeshRen.get()) face->object().setActive(false);
    // 3.
    SetSkinColor(id);
}

void Zintar_ShowModel::SetSkinColor(int id) {
    // Ids count from 1 and the table from 0: id 1 takes entry 0, \"d840b2\", while 0 and 6 are
    // refused.
    if (id < 1 || id > static_cast<int>(kSkinColors.size())) return;
    if (MeshRenderer* body = modelMaterial.get()) body->material().texture.clear();
    paintBody(Color(HexToColor(kSkinColors[static_cast<std::size_t>(id - 1)])));
}

void Zintar_ShowModel::SetTextureAndNum(const std::string& num) {
    mNum = num;
    // showSkin has to come before the face and colour steps, since both work on the renderers it
    // finds. Without a manager the last shown skin is used again.
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    // 1.
    showSkin(manager ? manager->currentSkinID : mSkinID);
    // 2.
    if (MeshRenderer* face = numMeshRen.get()) {
        face->object().setActive(num != kBlack);
        if (manager && num != kBlack) manager->SetModelTextureNum(face->material(), num);
    }
    // 3.
    SetTexture(num);

    auto writeTexts = [&num](SceneObject& holder) {
        std::vector<WorldText*> worldTexts;
        holder.getComponentsInChildren(worldTexts, true);
        for (auto* text : worldTexts) text->setText(num);
        std::vector<Text*> texts;
        holder.getComponentsInChildren(texts, true);
        for (auto* text : texts) text->setText(num);
    };
    writeTexts(root());
    // Without a model root() is this very object, whose texts have just been written.
    if (model) writeTexts(object());
}

void Zintar_ShowModel::SetTexture(const std::string& num) {
    if (num == kBlack) {
        paintBody(Color::black());
        return;
    }
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    // A number's colour comes from the manager; without one the body keeps its present paint.
    if (!manager) return;
    if (MeshRenderer* body = modelMaterial.get()) body->material().texture.clear();
    paintBody(Color(manager->GetColor(num)));
}

Color32 Zintar_ShowModel::HexToColor(std::string_view hex) {
    // The prefixes go first, so offsets count digits only: \"#d840b2\" becomes \"d840b2\", giving
    // 216, 64, 178 and the default alpha 255.
    const std::string digits = without(without(std::string(hex), "0x"), "#");
    auto pair = [&digits](std::size_t at) -> std::optional<std::uint8_t> {
        if (digits.size() < at + 2) return std::nullopt;
        unsigned value = 0;
        const char* first = digits.data() + at;
        const auto [end, error] = std::from_chars(first, first + 2, value, 16);
        // Both characters must be hex digits; \"4g\" parses only its first, so end falls short and
        // the pair is refused.
        if (error != std::errc() || end != first + 2) return std::nullopt;
        return static_cast<std::uint8_t>(value);
    };
    const auto r = pair(0), g = pair(2), b = pair(4);
    if (!r || !g || !b) {
        log::warn("Zintar_ShowModel.HexToColor: \"{}\" is no colour; white is used", hex);
        return Color32{255, 255, 255, 255};
    }
    std::uint8_t a = 255;
    // Alpha is read from exactly eight digits. With seven, the last one is ignored and the colour
    // stays opaque.
    if (digits.size() == 8) {
        const auto alpha = pair(6);
        if (!alpha) {
            log::warn("Zintar_ShowModel.HexToColor: \"{}\" has no alpha pair; opaque is used", hex);
        } else {
            a = *alpha;
        }
    }
    return Color32{*r, *g, *b, a};
}

} // namespace zintar

/*
 * Dresses a preview for one number, in steps that depend on the skin chosen first: the skin's
 * child, the decal, the body colour, then the texts. Nothing here watches the skin, so
 * SetTextureAndNum has to be called again after the skin changes. Showing and hiding only toggles
 * the stage, or the model when there is no stage.
 */
#include "board/Zintar_ShowModel.hpp"

#include <string>
#include <vector>

#include "board/Zintar_GameManager.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/world_text.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/text.hpp"

namespace zintar {

void Zintar_ShowModel::SetTextureAndNum(const std::string& num) {
    mNum = num;
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (manager) mSkinID = manager->currentSkinID;
    const std::string skin = std::to_string(mSkinID);

    SceneObject& root = model ? *model : object();
    // The children are switched only if the skin has one; otherwise they would all be hidden.
    if (root.find(skin)) {
        for (const auto& child : root.children()) child->setActive(child->name() == skin);
    }
    if (SceneObject* face = root.find(skin + "/Quad/QuadMesh")) {
        // "black" has no decal: the face is hidden, its material is left alone, and the body below
        // is painted plain black.
        face->setActive(num != "black");
        if (auto* renderer = face->getComponent<MeshRenderer>(); renderer && manager && num != "black")
            manager->SetModelTextureNum(renderer->material(), num);
    }
    if (SceneObject* body = root.find(skin + "/model")) {
        if (auto* renderer = body->getComponent<MeshRenderer>(); renderer && manager) {
            renderer->material().texture.clear();
            renderer->setColor(num == "black" ? Color{0, 0, 0, 1} : Color(manager->GetColor(num)));
        }
    }

    auto writeTexts = [&num](SceneObject& holder) {
        std::vector<WorldText*> worldTexts;
        holder.getComponentsInChildren(worldTexts, true);
        for (auto* text : worldTexts) text->setText(num);
        std::vector<Text*> texts;
        holder.getComponentsInChildren(texts, true);
        for (auto* text : texts) text->setText(num);
    };
    // With no model set, root is already this object, so the second pass below is needed only when
    // there is one.
    writeTexts(root);
    // The screen's own labels too.
    if (model) writeTexts(object());
}

void Zintar_ShowModel::settings(SettingsVisitor& s) {
    s("model", model);
    s("stage", stage);
}

void Zintar_ShowModel::onShow() {
    if (SceneObject* shown = stage ? stage.get() : model.get()) shown->setActive(true);
}

void Zintar_ShowModel::onHide() {
    if (SceneObject* shown = stage ? stage.get() : model.get()) shown->setActive(false);
}

} // namespace zintar

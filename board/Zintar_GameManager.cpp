#include "board/Zintar_GameManager.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene_object.hpp"

namespace zintar {

void Zintar_GameManager::onCreate() {
    Instance = this;
}

void Zintar_GameManager::onStart() {
    GameManagerModel();
    InitplayerTextureDic();
}

void Zintar_GameManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

Zintar_GameManagerModel* Zintar_GameManager::GameManagerModel() {
    if (!gameManagerModel) gameManagerModel = object().getComponent<Zintar_GameManagerModel>();
    return gameManagerModel.get();
}

int Zintar_GameManager::ladderIndex(std::string_view num, std::string_view query) {
    Zintar_GameManagerModel* model = GameManagerModel();
    if (!model) {
        log::error("{}('{}'): no Zintar_GameManagerModel beside the game manager", query, num);
        return -1;
    }
    const auto& ladder = model->NumList();
    auto it = std::find(ladder.begin(), ladder.end(), num);
    if (it == ladder.end()) {
        log::error("{}('{}'): the number is not on the ladder ({} rungs)", query, num, ladder.size());
        return -1;
    }
    return static_cast<int>(it - ladder.begin());
}

float Zintar_GameManager::GetScale(int index) const {
    return kBaseScale + kScaleStep * static_cast<float>(index);
}

Color32 Zintar_GameManager::GetColor(std::string_view num) {
    int index = ladderIndex(num, "GetColor");
    if (index < 0) return Color32{255, 255, 255, 255};
    const auto& colours = gameManagerModel->ColorList();
    if (colours.empty()) {
        log::error("GetColor('{}'): the configuration has no block colours", num);
        return Color32{255, 255, 255, 255};
    }
    // Colours repeat along the ladder when there are fewer of them than rungs.
    return colours[static_cast<std::size_t>(index) % colours.size()];
}

Zintar_Texture Zintar_GameManager::GetTexture(std::string_view num) {
    int index = ladderIndex(num, "GetTexture");
    if (index < 0) return {};
    const auto& textures = gameManagerModel->TextureList();
    if (textures.empty()) {
        log::error("GetTexture('{}'): the configuration has no block textures", num);
        return {};
    }
    return textures[static_cast<std::size_t>(index) % textures.size()];
}

Vec2 Zintar_GameManager::decalCellOffset(int index) {
    const float cellWidth = 1.0f / kDecalColumns;
    const float cellHeight = 1.0f / kDecalRows;
    const int cell = index % kDecalCells;
    // Cell 0 is the top-left one; texture v runs upwards, so rows count down from the top.
    return {static_cast<float>(cell % kDecalColumns) * cellWidth,
            1.0f - cellHeight - static_cast<float>(cell / kDecalColumns) * cellHeight};
}

Vec2 Zintar_GameManager::GetModelTexOffset(std::string_view num) {
    int index = ladderIndex(num, "GetModelTexOffset");
    if (index < 0) return {0, 0};
    return decalCellOffset(index);
}

void Zintar_GameManager::SetModelTextureNum(Material& mar, std::string_view num) {
    int index = ladderIndex(num, "SetModelTextureNum");
    if (index < 0) return;
    auto atlas = playerTextureDic.find(decalAtlasOf(index));
    if (atlas == playerTextureDic.end()) {
        log::error("SetModelTextureNum('{}'): no decal atlas {} (the atlases hold {} numbers)", num,
                   decalAtlasOf(index), kDecalAtlasCount * kDecalCells);
        return;
    }
    mar.texture = atlas->second;
    mar.textureOffset = decalCellOffset(index);
}

void Zintar_GameManager::InitplayerTextureDic() {
    playerTextureDic.clear();
    for (int atlas = 1; atlas <= kDecalAtlasCount; ++atlas)
        playerTextureDic[atlas] = std::string(kDecalAtlasPath) + std::to_string(atlas);
}

void Zintar_GameManager::ChangeLayer(SceneObject& trans, std::string_view targetLayer) {
    auto layer = Layers::byName(targetLayer);
    if (!layer) {
        log::error("Layer中不存在,请手动添加LayerName");
        return;
    }
    trans.setLayerRecursively(*layer);
}

} // namespace zintar

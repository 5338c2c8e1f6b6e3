// The play scene's controller; for now its configuration queries: block colour, size, number decal and layers.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "board/Zintar_GameManagerModel.hpp"
#include "platform/core/math.hpp"
#include "platform/render/material.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;


// Sits on one object with Zintar_GameManagerModel. Queries about a number that is not on the ladder, or with
// no colour to give, log an error and answer a fallback (white, offset (0, 0)) rather than fail.
class Zintar_GameManager : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_GameManager";

    // Number decals: atlases 1..26 of 4 x 8 cells; ladder index i is cell i % 32 of atlas i / 32 + 1.
    static constexpr std::string_view kDecalAtlasPath = "Zintar/Textures/decal_num_";
    static constexpr int kDecalAtlasCount = 26;
    static constexpr int kDecalColumns = 4;
    static constexpr int kDecalRows = 8;
    static constexpr int kDecalCells = kDecalColumns * kDecalRows;

    // Block size: kBaseScale + kScaleStep per rung above the lowest rung in play.
    static constexpr float kBaseScale = 1.1f;
    static constexpr float kScaleStep = 0.075f;

    // The one controller of the play scene, set when its object is created.
    static inline Zintar_GameManager* Instance = nullptr;

    Ref<Zintar_GameManagerModel> gameManagerModel;
    // Atlas number (1..26) -> decal atlas texture.
    std::map<int, Zintar_Texture> playerTextureDic;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    // The configuration component on the same object (looked up when first needed); nullptr when there is none.
    Zintar_GameManagerModel* GameManagerModel();

    float GetScale(int index) const;
    Color32 GetColor(std::string_view num);
    Zintar_Texture GetTexture(std::string_view num);
    Vec2 GetModelTexOffset(std::string_view num);
    // Points `mar` at the number's decal: its atlas and the cell's offset. An unknown number changes nothing.
    void SetModelTextureNum(Material& mar, std::string_view num);
    void InitplayerTextureDic();
    // Moves `trans` and everything below it to the named layer; an unknown layer changes nothing.
    void ChangeLayer(SceneObject& trans, std::string_view targetLayer);

    // Atlas number and cell offset of ladder index `index` (0 or more).
    static int decalAtlasOf(int index) { return index / kDecalCells + 1; }
    static Vec2 decalCellOffset(int index);

private:
    // Ladder index of `num`, or -1 after an error line naming `query`.
    int ladderIndex(std::string_view num, std::string_view query);
};

} // namespace zintar

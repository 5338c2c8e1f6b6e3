// The game controller's skin change: the skin in use on every block in play and on the waiting block.
#include <string>
#include <vector>

#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_DeadArea.hpp"
#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_ShootBlockController.hpp"
#include "board/Zintar_SkinData.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"

namespace zintar {

namespace {

// The aiming line of a waiting block keeps its own visibility through a skin change.
constexpr std::string_view kLineEffect = "LineEffect";

} // namespace

std::vector<int> Zintar_GameManager::SkinUnlockTypes() {
    std::vector<int> types;
    if (Zintar_GameManagerModel* model = GameManagerModel())
        for (const auto& item : model->StoreDataList()) types.push_back(item.unlockType);
    return types;
}

void Zintar_GameManager::ChangeSkin() {
    // 1. The stored skin, repaired: a skin id naming no owned skin would leave every block without a model.
    currentSkinID = readStoredSkins(store(), SkinUnlockTypes()).inUse;
    const std::string skin = std::to_string(currentSkinID);
    log::info("Zintar_GameManager.ChangeSkin: skin {}", skin);

    // 2. The blocks in play.
    for (const auto& ref : centerBlockList) {
        Zintar_CenterBlockController* block = ref.get();
        if (!block || block->object().isDestroying()) continue;
        for (const auto& child : block->object().children()) child->setActive(child->name() == skin);
        block->ReInit();
    }
    // 3. The waiting block; while a prop is armed in its place its model stays hidden (the prop's cancel shows it).
    if (Zintar_ShootBlockController* shooter = shootBlock.get(); shooter && !shooter->object().isDestroying()) {
        const bool showModel = !currentDaoju;
        for (const auto& child : shooter->object().children()) {
            if (child->name() == kLineEffect) continue;
            child->setActive(showModel && child->name() == skin);
        }
        shooter->ReInit();
    }
    // 4.
    if (Zintar_DeadArea* zone = Zintar_DeadArea::Instance) zone->ReturnGameOver();
}

} // namespace zintar

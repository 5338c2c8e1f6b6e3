/*
 * Hands each component type of the play loop to the given registry in one call. The function keeps
 * no state of its own, so everything it does lands in the registry passed in. A component added to
 * the board needs both its header included here and an add line below; with the header alone its
 * type is not registered by this function.
 */
#include "board/board_components.hpp"

#include "board/Zintar_BaoXiangController.hpp"
#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_CoinController.hpp"
#include "board/Zintar_DaoJuPointItem.hpp"
#include "board/Zintar_DataSaveAndLoad.hpp"
#include "board/Zintar_DeadArea.hpp"
#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_GameManagerModel.hpp"
#include "board/Zintar_LianJiTextEffect.hpp"
#include "board/Zintar_LineEffect.hpp"
#include "board/Zintar_Magnetic.hpp"
#include "board/Zintar_MergeAndMagneticCtrl.hpp"
#include "board/Zintar_RewardController.hpp"
#include "board/Zintar_Rotate.hpp"
#include "board/Zintar_ScorePanel.hpp"
#include "board/Zintar_ShootBlockController.hpp"
#include "board/Zintar_ShootButtonController.hpp"
#include "board/Zintar_ShootDaoJu.hpp"
#include "board/Zintar_UserHandle.hpp"
#include "platform/scene/component_registry.hpp"

namespace zintar {

// Zintar_DeadAreaItem, Zintar_CoinRotate and Zintar_CoinManager have no include under their own
// names: their declarations arrive through the other headers, so an include must not be dropped
// just because its namesake seems unused.
void registerBoardComponents(ComponentRegistry& registry) {
    registry.add<Zintar_GameManagerModel>();
    registry.add<Zintar_GameManager>();
    registry.add<Zintar_UserHandle>();
    registry.add<Zintar_DataSaveAndLoad>();
    registry.add<Zintar_Magnetic>();
    registry.add<Zintar_CenterBlockController>();
    registry.add<Zintar_ShootBlockController>();
    registry.add<Zintar_LineEffect>();
    registry.add<Zintar_ShootButtonController>();
    registry.add<Zintar_Rotate>();
    registry.add<Zintar_ScorePanel>();
    registry.add<Zintar_LianJiTextEffect>();
    registry.add<Zintar_MergeAndMagneticCtrl>();
    registry.add<Zintar_DeadArea>();
    registry.add<Zintar_DeadAreaItem>();
    registry.add<Zintar_ShootDaoJu>();
    registry.add<Zintar_DaoJuPointItem>();
    registry.add<Zintar_CoinController>();
    registry.add<Zintar_CoinRotate>();
    registry.add<Zintar_CoinManager>();
    registry.add<Zintar_BaoXiangController>();
    registry.add<Zintar_RewardController>();
}

} // namespace zintar

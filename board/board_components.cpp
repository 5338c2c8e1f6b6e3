#include "board/board_components.hpp"

#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_GameManagerModel.hpp"
#include "platform/scene/component_registry.hpp"

namespace zintar {

void registerBoardComponents(ComponentRegistry& registry) {
    registry.add<Zintar_GameManagerModel>();
    registry.add<Zintar_GameManager>();
}

} // namespace zintar

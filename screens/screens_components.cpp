#include "screens/screens_components.hpp"

#include "platform/scene/component_registry.hpp"
#include "screens/Zintar_CoinPanel.hpp"

namespace zintar {

void registerScreensComponents(platform::ComponentRegistry& registry) {
    registry.add<Zintar_CoinPanel>();
    registry.add<Zintar_SetCoinPanelBG>();
    registry.add<Zintar_MoneyEnable>();
}

} // namespace zintar

#include "screens/Zintar_ScreenSeams.hpp"

#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "screens/Zintar_CoinPanel.hpp"

namespace zintar {

void ShowScreen(platform::SceneObject& panel) {
    panel.setActive(true);
}

void HideScreen(platform::SceneObject& panel) {
    panel.setActive(false);
}

void ShowCoinReward(int type, int num) {
    // Stand-in for the coin reward panel: the coins are paid at once.
    platform::log::info("ShowCoinReward: reward {} pays {} coins (the reward panel comes later)", type, num);
    if (Zintar_CoinPanel* wallet = Zintar_CoinPanel::Instance) wallet->AddGoldCount(num);
}

} // namespace zintar

/*
 * Connects the screens to the rest of the program in one call: it registers their component types
 * and hands the board code plain functions through which it reaches the level label, the
 * level-clear test, the level-up screen and the chest reward. Those functions look up the
 * component they need at each call and keep no state of their own. When a level-up or chest screen
 * is missing they log an error and return, so play goes on without it.
 */
#include "screens/screens_components.hpp"

#include "board/Zintar_GameManager.hpp"
#include "board/later_standins.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/component_registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/text.hpp"
#include "screens/Zintar_ButtonAction.hpp"
#include "screens/Zintar_CheckinPanel.hpp"
#include "screens/Zintar_CoinPanel.hpp"
#include "screens/Zintar_DaoJuPanel.hpp"
#include "screens/Zintar_EffectCallBack.hpp"
#include "screens/Zintar_GameOverPanel.hpp"
#include "screens/Zintar_JiangLiPanel.hpp"
#include "screens/Zintar_Loading.hpp"
#include "screens/Zintar_MaskPlus.hpp"
#include "screens/Zintar_MusicManager.hpp"
#include "screens/Zintar_PanelAnima.hpp"
#include "screens/Zintar_RewardPanel.hpp"
#include "screens/Zintar_SettingPanel.hpp"
#include "screens/Zintar_ShakeCamera.hpp"
#include "screens/Zintar_ShopPanel.hpp"
#include "screens/Zintar_ShowModel.hpp"
#include "screens/Zintar_SkinPanel.hpp"
#include "screens/Zintar_TargetPanel.hpp"
#include "screens/Zintar_TongGuangPanel.hpp"
#include "screens/Zintar_UpgradePanel.hpp"
#include "screens/Zintar_i18nMgr.hpp"

namespace zintar {

namespace {

// The score panel's level label: the localised label "level" with the level as its parameter 0.
void writeLevelLabel(platform::Text* label, int level) {
    // The label must not be null: its object is used at once. An object without the component gets
    // one here, and later calls find and reuse it.
    auto* i18n = label->object().getComponent<Zintar_i18nLabel>();
    if (!i18n) i18n = &label->object().addComponent<Zintar_i18nLabel>();
    // Level 12 passes "12" for "#0"; the empty second entry ends the parameter list.
    i18n->init("level", {std::to_string(level), ""});
}

// The level-clear screen runs itself when shown.
bool levelClearShown(platform::SceneObject& panel) {
    // Only the component's presence is tested; true tells the caller that this panel needs no
    // further handling from it.
    return panel.getComponent<Zintar_TongGuangPanel>() != nullptr;
}

void showUpgradePanel(platform::SceneObject* panel, int level) {
    // A null panel and a panel without the component take the same error path below.
    auto* upgrade = panel ? panel->getComponent<Zintar_UpgradePanel>() : nullptr;
    if (!upgrade) {
        platform::log::error("ShowUpgradePanel: no level-up screen (Zintar_UpgradePanel) for level {}", level);
        return;
    }
    // The panel is switched on first, so InitPanel works on an active object.
    panel->setActive(true);
    upgrade->InitPanel(level);
}

void showChestReward() {
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    // The manager and its panel are read afresh at each call, so no pointer from an earlier scene
    // is kept.
    platform::SceneObject* panel = manager ? manager->RewardPanel.get() : nullptr;
    if (!panel || !panel->getComponent<Zintar_RewardPanel>()) {
        platform::log::error("ShowChestReward: no chest reward screen (Zintar_RewardPanel); the chest gives nothing");
        return;
    }
    // Activation is all that is done here; unlike the level-up screen, this one gets no level or
    // other value passed in.
    panel->setActive(true);
}

} // namespace

void registerScreensComponents(platform::ComponentRegistry& registry) {
    SetLevelLabelWriter(&writeLevelLabel);
    // The handlers are matched by position: the level-clear test, then the level-up screen, then
    // the chest reward.
    SetRewardScreenHandlers({&levelClearShown, &showUpgradePanel, &showChestReward});
    registry.add<Zintar_CoinPanel>();
    registry.add<Zintar_SetCoinPanelBG>();
    registry.add<Zintar_MoneyEnable>();
    // Besides being available to scene files, this type is added from code by writeLevelLabel.
    registry.add<Zintar_i18nLabel>();
    registry.add<Zintar_i18nSprite>();
    registry.add<Zintar_Loading>();
    registry.add<Zintar_TongGuangPanel>();
    registry.add<Zintar_JiangLiPanel>();
    registry.add<Zintar_RewardPanel>();
    registry.add<Zintar_TargetPanel>();
    registry.add<Zintar_UpgradePanel>();
    registry.add<Zintar_UpgradeModelPanel>();
    registry.add<Zintar_UpgradeBaoXiangPanel>();
    registry.add<Zintar_DaoJuPanel>();
    registry.add<Zintar_DaoJuItem>();
    registry.add<Zintar_DaoJuBuyPanel>();
    registry.add<Zintar_ShopPanel>();
    registry.add<Zintar_GameOverPanel>();
    InstallPanelSeams();
    InstallCameraShakeSeam();
    registry.add<Zintar_MusicManager>();
    registry.add<Zintar_PanelAnima>();
    registry.add<Zintar_SettingPanel>();
    registry.add<Zintar_OpenPanelButton>();
    registry.add<Zintar_ShakeCamera>();
    registry.add<Zintar_EffectCallBack>();
    registry.add<Zintar_ButtonAction>();
    registry.add<Zintar_ModelRotate>();
    registry.add<Zintar_MaskPlus>();
    registry.add<Zintar_ShowModel>();
    registry.add<Zintar_SkinItemController>();
    registry.add<Zintar_SkinPanel>();
    registry.add<Zintar_SkinPopPanel>();
    registry.add<Zintar_OpenSkinPanel>();
    registry.add<Zintar_CheckinItem>();
    registry.add<Zintar_CheckinPanel>();
}

} // namespace zintar

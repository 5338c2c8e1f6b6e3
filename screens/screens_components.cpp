#include "screens/screens_components.hpp"

#include "board/later_standins.hpp"
#include "platform/scene/component_registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/text.hpp"
#include "screens/Zintar_ButtonAction.hpp"
#include "screens/Zintar_CoinPanel.hpp"
#include "screens/Zintar_EffectCallBack.hpp"
#include "screens/Zintar_Loading.hpp"
#include "screens/Zintar_MaskPlus.hpp"
#include "screens/Zintar_MusicManager.hpp"
#include "screens/Zintar_PanelAnima.hpp"
#include "screens/Zintar_SettingPanel.hpp"
#include "screens/Zintar_ShakeCamera.hpp"
#include "screens/Zintar_i18nMgr.hpp"

namespace zintar {

namespace {

// The score panel's level label: the localised label "level" with the level as its parameter 0.
void writeLevelLabel(platform::Text* label, int level) {
    auto* i18n = label->object().getComponent<Zintar_i18nLabel>();
    if (!i18n) i18n = &label->object().addComponent<Zintar_i18nLabel>();
    i18n->init("level", {std::to_string(level), ""});
}

} // namespace

void registerScreensComponents(platform::ComponentRegistry& registry) {
    SetLevelLabelWriter(&writeLevelLabel);
    registry.add<Zintar_CoinPanel>();
    registry.add<Zintar_SetCoinPanelBG>();
    registry.add<Zintar_MoneyEnable>();
    registry.add<Zintar_i18nLabel>();
    registry.add<Zintar_i18nSprite>();
    registry.add<Zintar_Loading>();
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
}

} // namespace zintar

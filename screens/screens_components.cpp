#include "screens/screens_components.hpp"

#include "board/later_standins.hpp"
#include "platform/scene/component_registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/text.hpp"
#include "screens/Zintar_CheckinPanel.hpp"
#include "screens/Zintar_CoinPanel.hpp"
#include "screens/Zintar_Loading.hpp"
#include "screens/Zintar_ShowModel.hpp"
#include "screens/Zintar_SkinPanel.hpp"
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
    registry.add<Zintar_ShowModel>();
    registry.add<Zintar_SkinItemController>();
    registry.add<Zintar_SkinPanel>();
    registry.add<Zintar_SkinPopPanel>();
    registry.add<Zintar_OpenSkinPanel>();
    registry.add<Zintar_CheckinItem>();
    registry.add<Zintar_CheckinPanel>();
}

} // namespace zintar

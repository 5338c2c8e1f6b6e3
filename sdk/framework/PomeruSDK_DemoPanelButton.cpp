/*
 * Connects the Button on the same object to the panel manager, so that a click shows or hides the
 * panel named in the settings. The settings are read at each click, so a later change to them
 * takes effect without connecting again.
 */
#include "sdk/framework/PomeruSDK_DemoPanelButton.hpp"

#include "platform/core/log.hpp"
#include "platform/scene/ref.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/button.hpp"
#include "sdk/framework/PomeruSDK_UIManager.hpp"

namespace pomeru {

using namespace platform;

void PomeruSDK_DemoPanelButton::settings(SettingsVisitor& s) {
    s("panelName", panelName);
    s("isAsyn", isAsyn);
    s("action", action);
}

void PomeruSDK_DemoPanelButton::onCreate() {
    auto* button = object().getComponent<Button>();
    if (!button) {
        log::warn("PomeruSDK_DemoPanelButton: '{}' has no Button", object().path());
        return;
    }
    // The Ref guards against a click that arrives after this component has gone.
    button->onClick.add([self = Ref<PomeruSDK_DemoPanelButton>(this)] {
        if (!self) return;
        PomeruSDK_UIManager& manager = PomeruSDK_UIManager::GetInstance();
        // Only the exact text "hide" closes the panel; any other value opens it.
        if (self->action == "hide") {
            manager.HidePanel(self->panelName);
        } else {
            manager.ShowPanel<PomeruSDK_BasePanel>(self->panelName, {}, nullptr, self->isAsyn);
        }
    });
}

} // namespace pomeru

/*
 * Runs the demo's first scene: it starts the SDK with a small sound table, connects each tab to
 * its section and opens one section. Sections are known by name alone, and a name leads to both
 * "Tabs/name" and "Sections/name" under this object. ShowSection then keeps one listed section
 * active and highlights its tab.
 */
#include "sdk/demo/PomeruSDK_DemoMain.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/scene/ref.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/button.hpp"
#include "sdk/demo/PomeruSDK_DemoSection.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/services/PomeruSDK_CommonInit.hpp"

namespace pomeru {

using namespace platform;

void PomeruSDK_DemoMain::settings(SettingsVisitor& s) {
    s("gameName", gameName);
    s("sections", sections);
}

void PomeruSDK_DemoMain::describe(nlohmann::json& out) const {
    out["current"] = current;
}

PomeruSDK_AudioTable PomeruSDK_DemoMain::DemoSoundTable() {
    PomeruSDK_AudioTable table;
    table.Add("click", PomeruSDK_musInfo(1, false, false, 0));
    table.Add("coin_UIGet", PomeruSDK_musInfo(1, false, false, 0.075f));
    // The music's key and its clip folder both come from PomeruSDK_GlobalValue; the two effects
    // above name no folder.
    table.Add(PomeruSDK_GlobalValue::bgMus, PomeruSDK_musInfo(0.6f, true, true, 0, nullptr, "", false,
                                                              std::string(PomeruSDK_GlobalValue::SdkForderName)));
    return table;
}

void PomeruSDK_DemoMain::onCreate() {
    // What a game's first scene does: the SDK's start-up with the game's name and its sound table, here with the
    // clips preloaded (the music's from the SDK's own folder), no music at start, and the tracking debug overlay.
    PomeruSDK_CommonInit::Init(gameName, DemoSoundTable(), true, false, true);

    for (const std::string& name : sections) {
        SceneObject* tab = object().find("Tabs/" + name);
        Button* button = tab ? tab->getComponent<Button>() : nullptr;
        // A section without a usable tab is only logged and stays in the list, so ShowSection
        // still switches its panel.
        if (!button) {
            log::warn("PomeruSDK_DemoMain: no tab 'Tabs/{}'", name);
            continue;
        }
        // The handler owns a copy of the name and checks its reference, as the button may outlive
        // this component.
        button->onClick.add([self = Ref<PomeruSDK_DemoMain>(this), name] {
            if (self) self->ShowSection(name);
        });
    }
    // An empty list opens nothing; otherwise a section already named in current is preferred to
    // the first one.
    if (!sections.empty()) ShowSection(current.empty() ? sections.front() : current);
}

void PomeruSDK_DemoMain::ShowSection(std::string_view name) {
    current = std::string(name);
    for (const std::string& section : sections) {
        // Panels are switched in list order, and a name that is not in the list leaves every
        // listed panel off.
        if (SceneObject* panel = object().find("Sections/" + section)) panel->setActive(section == name);
        DemoHighlight(object().find("Tabs/" + section), section == name);
    }
}

} // namespace pomeru

/*
 * Gives the demo's sections their shared plumbing: finding children by path, wiring clicks,
 * choosing a language and keeping the last result. Paths are resolved afresh on each call, so no
 * child pointers are held. Say and SetLabel translate through Tr and then write to what TextAt
 * finds, and a missing text is logged instead of stopping the section.
 */
#include "sdk/demo/PomeruSDK_DemoSection.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "platform/scene/ref.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace pomeru {

using namespace platform;

// Without a Device service this is false, so texts fall back to English.
bool DemoIsChinese(const Component& component) {
    const Device* device = component.world().service<Device>();
    return device && device->systemLanguage() == kLanguageChineseSimplified;
}

std::string DemoText(const Component& component, std::string_view zh, std::string_view en) {
    return std::string(DemoIsChinese(component) ? zh : en);
}

void DemoHighlight(SceneObject* button, bool chosen) {
    if (!button) return;
    if (auto* image = button->getComponent<Image>())
        image->setColor(chosen ? Color32{0x3D, 0x7B, 0xFF} : Color32{0xE4, 0xE9, 0xF2});
    // The label is optional: a button without a "Label" child still gets its image coloured.
    SceneObject* label = button->find("Label");
    if (auto* text = label ? label->getComponent<platform::Text>() : nullptr)
        text->setColor(chosen ? Color32{0xFF, 0xFF, 0xFF} : Color32{0x2B, 0x3A, 0x55});
}

void PomeruSDK_DemoSection::settings(SettingsVisitor& s) {
    s("resultPath", resultPath);
}

void PomeruSDK_DemoSection::describe(nlohmann::json& out) const {
    out["result"] = lastResult_;
}

void PomeruSDK_DemoSection::OnButton(std::string_view path, std::function<void()> onClick) {
    SceneObject* target = object().find(path);
    Button* button = target ? target->getComponent<Button>() : nullptr;
    if (!button) {
        log::warn("{}: no button '{}' under '{}'", typeName(), path, object().path());
        return;
    }
    // The button may outlive the section, and the handlers capture a raw this. The Ref held beside
    // them turns a click after the section's destruction into a no-op; without it the handler
    // would use a dead object.
    button->onClick.add([self = Ref<Component>(this), onClick = std::move(onClick)] {
        if (self) onClick();
    });
}

void PomeruSDK_DemoSection::Say(std::string_view zh, std::string_view en) {
    // Stored before the lookup, so describe and LastResult report the message even when the result
    // line's text is missing.
    lastResult_ = Tr(zh, en);
    if (platform::Text* line = TextAt(resultPath)) line->setText(lastResult_);
}

platform::Text* PomeruSDK_DemoSection::TextAt(std::string_view path) const {
    SceneObject* target = object().find(path);
    platform::Text* text = target ? target->getComponent<platform::Text>() : nullptr;
    if (!text) log::warn("{}: no text '{}' under '{}'", typeName(), path, object().path());
    return text;
}

void PomeruSDK_DemoSection::SetLabel(std::string_view path, std::string_view zh, std::string_view en) {
    if (platform::Text* label = TextAt(std::string(path) + "/Label")) label->setText(Tr(zh, en));
}

} // namespace pomeru

namespace pomeru {

void PomeruSDK_DemoSection::Highlight(std::string_view path, bool chosen) {
    DemoHighlight(object().find(path), chosen);
}

} // namespace pomeru

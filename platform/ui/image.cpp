#include "platform/ui/image.hpp"

#include "platform/core/log.hpp"
#include "platform/scene/enum_setting.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_system.hpp"

namespace platform {
std::optional<Vec2> Image::nativeSize() const {
    if (const UiSystem* ui = UiSystem::of(world()); ui && !sprite_.empty()) {
        if (auto size = ui->spriteSize(sprite_)) return size;
    }
    if (storedNativeSize_.x > 0 && storedNativeSize_.y > 0) return storedNativeSize_;
    return std::nullopt;
}

bool Image::setNativeSize() {
    auto* layout = object().getComponent<RectLayout>();
    auto size = nativeSize();
    if (!layout || !size) {
        log::warn("'{}': native size unknown{}", object().path(), layout ? "" : " (no RectLayout)");
        return false;
    }
    layout->setSize(*size);
    return true;
}

void Image::settings(SettingsVisitor& s) {
    Graphic::settings(s);
    s("sprite", sprite_);
    enumSetting(s, "imageType", type_,
                {{ImageType::Simple, "simple"}, {ImageType::Sliced, "sliced"}, {ImageType::Filled, "filled"}});
    enumSetting(s, "fillMethod", fillMethod_,
                {{FillMethod::Horizontal, "horizontal"},
                 {FillMethod::Vertical, "vertical"},
                 {FillMethod::Radial90, "radial90"},
                 {FillMethod::Radial180, "radial180"},
                 {FillMethod::Radial360, "radial360"}});
    s("fillAmount", fillAmount_);
    fillAmount_ = clamp01(fillAmount_);
    s("fillOrigin", fillOrigin_);
    s("fillClockwise", fillClockwise_);
    s("preserveAspect", preserveAspect_);
    s("nativeSize", storedNativeSize_);
}

} // namespace platform

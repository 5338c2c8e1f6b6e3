/*
 * Works out which part of a sprite's texture an Image shows and how large that part is in pixels,
 * and exchanges the component's fields with a settings visitor. The atlas cell, when set, feeds
 * uvRect(), which in turn scales the size found by nativeSize() and applied by setNativeSize().
 * Values from the visitor are clamped or checked before the rest of the class relies on them.
 */
#include "platform/ui/image.hpp"

#include <algorithm>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/scene/enum_setting.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_system.hpp"

namespace platform {
void sliceBorderSetting(SettingsVisitor& s, std::string_view name, SliceBorder& border) {
    // Filled with the current border, so a visitor that leaves the list alone changes nothing
    // except that negative widths become 0.
    std::vector<float> values{border.left, border.bottom, border.right, border.top};
    s(name, values);
    if (values.size() == 4) {
        border = {std::max(values[0], 0.0f), std::max(values[1], 0.0f), std::max(values[2], 0.0f),
                  std::max(values[3], 0.0f)};
    } else {
        log::warn("a slice border needs four numbers (left, bottom, right, top); kept");
    }
}

Rect Image::uvRect() const {
    if (atlasIndex_ < 0) return uvRect_;
    const float w = 1.0f / static_cast<float>(atlasColumns_), h = 1.0f / static_cast<float>(atlasRows_);
    const int column = atlasIndex_ % atlasColumns_, row = atlasIndex_ / atlasColumns_;
    // Cells count from the top but v grows upwards, hence the flip. In a 4x2 grid, index 5 is
    // column 1, row 1: x = 0.25, y = 1 - 2 * 0.5 = 0, size 0.25 by 0.5.
    return {static_cast<float>(column) * w, 1.0f - static_cast<float>(row + 1) * h, w, h};
}

void Image::setAtlasCell(int columns, int rows, int index) {
    // The cell count in 64 bits: a grid from a file may be wider than an int can multiply.
    if (columns < 1 || rows < 1 || index < 0 || index >= static_cast<long long>(columns) * rows) {
        log::warn("image: atlas cell {} of a {}x{} grid does not exist; the whole texture shows", index, columns, rows);
        // The old grid stays stored, but a negative index makes uvRect() return the plain uv rect.
        atlasIndex_ = -1;
        return;
    }
    atlasColumns_ = columns;
    atlasRows_ = rows;
    atlasIndex_ = index;
}

std::optional<Vec2> Image::nativeSize() const {
    const Rect uv = uvRect();
    if (const UiSystem* ui = UiSystem::of(world()); ui && !sprite_.empty()) {
        // The provider knows the whole texture, so the shown fraction is applied: one cell of a
        // 4x2 grid on a 1024x512 texture is 256x256. The stored size below is returned unscaled,
        // as it already describes the shown part.
        if (auto size = ui->spriteSize(sprite_)) return Vec2{size->x * uv.width, size->y * uv.height};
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
    // The visitor writes the field directly and bypasses setFillAmount, so the range is restored
    // here.
    fillAmount_ = clamp01(fillAmount_);
    s("fillOrigin", fillOrigin_);
    s("fillClockwise", fillClockwise_);
    s("preserveAspect", preserveAspect_);
    s("nativeSize", storedNativeSize_);
    std::vector<float> uv{uvRect_.x, uvRect_.y, uvRect_.width, uvRect_.height};
    s("uvRect", uv);
    if (uv.size() == 4) uvRect_ = {uv[0], uv[1], uv[2], uv[3]};
    // Read into locals so that setAtlasCell can check the grid before it is stored; uvRect()
    // divides by both counts.
    std::vector<int> grid{atlasColumns_, atlasRows_};
    int index = atlasIndex_;
    s("atlasGrid", grid);
    s("atlasIndex", index);
    if (index >= 0 && grid.size() == 2) {
        setAtlasCell(grid[0], grid[1], index);
    } else {
        atlasIndex_ = -1;
    }
    sliceBorderSetting(s, "border", border_);
    s("pixelsPerUnitMultiplier", pixelsPerUnit_);
    // Sent through the setter so that a zero or negative multiplier becomes 1.
    setPixelsPerUnitMultiplier(pixelsPerUnit_);
    s("fillCenter", fillCenter_);
}

} // namespace platform

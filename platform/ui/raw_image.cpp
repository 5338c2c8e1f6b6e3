/*
 * Works out how many pixels of a texture are shown and passes the texture and uvRect through the
 * settings visitor.
 */
#include "platform/ui/raw_image.hpp"

#include <vector>

#include "platform/ui/ui_system.hpp"

namespace platform {

std::optional<Vec2> RawImage::nativeSize() const {
    const UiSystem* ui = UiSystem::of(world());
    if (!ui || texture_.empty()) return std::nullopt;
    auto size = ui->spriteSize(texture_);
    if (!size) return std::nullopt;
    // A 512 by 256 texture with a uvRect 0.5 wide and 1 high gives 256 by 256.
    return Vec2{size->x * uvRect_.width, size->y * uvRect_.height};
}

void RawImage::settings(SettingsVisitor& s) {
    Graphic::settings(s);
    s("texture", texture_);
    std::vector<float> uv{uvRect_.x, uvRect_.y, uvRect_.width, uvRect_.height};
    s("uvRect", uv);
    // A list of another length leaves uvRect_ as it was.
    if (uv.size() == 4) uvRect_ = {uv[0], uv[1], uv[2], uv[3]};
}

} // namespace platform

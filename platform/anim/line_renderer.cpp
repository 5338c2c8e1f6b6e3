/*
 * Keeps the data of a line valid as settings, code and time change it: widths stay at 0 or more
 * and the scrolling texture offset wraps into one repeat.
 */
#include "platform/anim/line_renderer.hpp"

#include <cmath>

#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"

namespace platform {
namespace {

float wrap01(float v) {
    // An infinite or NaN offset would stay so on every later scroll step, so it restarts at 0.
    if (!std::isfinite(v)) return 0.0f;
    float w = v - std::floor(v);
    // -0.25 wraps to 0.75, but a tiny negative value rounds to exactly 1 in float, which lies
    // outside [0, 1).
    return w >= 1.0f ? 0.0f : w;
}

} // namespace

void LineRenderer::settings(SettingsVisitor& s) {
    s("points", points_);
    s("worldSpace", worldSpace_);
    s("startWidth", startWidth_, SettingRange::atLeast(0));
    s("endWidth", endWidth_, SettingRange::atLeast(0));
    s("startColor", startColor_);
    s("endColor", endColor_);
    s("texture", texture_);
    s("textureOffset", textureOffset_);
    s("scrollSpeed", scrollSpeed_);
    bool on = enabled();
    s("enabled", on);
    setWidths(startWidth_, endWidth_);
    setTextureOffset(textureOffset_);
    // Called last and only on a real change, when the other fields already hold their new values.
    if (on != enabled()) setEnabled(on);
}

bool LineRenderer::setPoint(std::size_t index, Vec3 point) {
    if (index >= points_.size()) {
        log::warn("LineRenderer on '{}': point {} of {} does not exist", object().path(), index, points_.size());
        return false;
    }
    points_[index] = point;
    return true;
}

std::vector<Vec3> LineRenderer::worldPoints() const {
    if (worldSpace_) return points_;
    std::vector<Vec3> out;
    out.reserve(points_.size());
    for (Vec3 p : points_) out.push_back(transform().transformPoint(p));
    return out;
}

void LineRenderer::setWidths(float start, float end) {
    startWidth_ = start < 0.0f ? 0.0f : start;
    endWidth_ = end < 0.0f ? 0.0f : end;
}

void LineRenderer::setTextureOffset(Vec2 offset) {
    textureOffset_ = {wrap01(offset.x), wrap01(offset.y)};
}

void LineRenderer::advance(float dt) {
    setTextureOffset(textureOffset_ + scrollSpeed_ * dt);
}

} // namespace platform

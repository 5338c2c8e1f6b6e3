// A polyline with widths and colours along it and a scrolling texture offset, for the renderer to draw.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animated_component.hpp"
#include "platform/core/math.hpp"

namespace platform {

// Scene settings:
//   "points": [[0,0,0], [1,0,0]], "worldSpace": true   (false: points are in the object's space)
//   "startWidth": 0.1, "endWidth": 0.1, "startColor": "#ffffff", "endColor": "#ffffff"
//   "texture": "Zintar/Sprites/Dash", "textureOffset": [0, 0], "scrollSpeed": [0, 0]  (texture units per second)
//   "enabled": true
// Draw it only while isActiveAndEnabled().
class LineRenderer final : public AnimatedComponent {
public:
    static constexpr std::string_view kTypeName = "LineRenderer";

    void settings(SettingsVisitor& s) override;
    void onShow() override { joinAnimation(); }
    void onHide() override { leaveAnimation(); }
    void onDestroy() override { leaveAnimation(); }
    // Scrolls the texture offset by the speed.
    void advance(float dt) override;

    const std::vector<Vec3>& points() const { return points_; }
    std::size_t pointCount() const { return points_.size(); }
    void setPoints(std::vector<Vec3> points) { points_ = std::move(points); }
    // False (and a warning) when `index` is not a point.
    bool setPoint(std::size_t index, Vec3 point);
    // The points in world space, whichever space they are kept in.
    std::vector<Vec3> worldPoints() const;
    bool worldSpace() const { return worldSpace_; }
    void setWorldSpace(bool worldSpace) { worldSpace_ = worldSpace; }

    float startWidth() const { return startWidth_; }
    float endWidth() const { return endWidth_; }
    void setWidths(float start, float end);
    // Width and colour at `t` from the first point (0) to the last (1).
    float widthAt(float t) const { return lerp(startWidth_, endWidth_, t); }
    Color startColor() const { return startColor_; }
    Color endColor() const { return endColor_; }
    void setColors(Color start, Color end) {
        startColor_ = start;
        endColor_ = end;
    }
    Color colorAt(float t) const { return Color::lerp(startColor_, endColor_, t); }

    const std::string& texture() const { return texture_; }
    void setTexture(std::string texture) { texture_ = std::move(texture); }
    // Kept in [0, 1) on each axis: the texture repeats.
    Vec2 textureOffset() const { return textureOffset_; }
    void setTextureOffset(Vec2 offset);
    Vec2 scrollSpeed() const { return scrollSpeed_; }
    void setScrollSpeed(Vec2 speed) { scrollSpeed_ = speed; }

private:
    std::vector<Vec3> points_;
    bool worldSpace_ = true;
    float startWidth_ = 0.1f;
    float endWidth_ = 0.1f;
    Color startColor_ = Color::white();
    Color endColor_ = Color::white();
    std::string texture_;
    Vec2 textureOffset_;
    Vec2 scrollSpeed_;
};

} // namespace platform

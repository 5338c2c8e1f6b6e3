// The CameraFit component: moves its camera so that a part of the world stays in view on every screen shape, clear
// of the UI panels laid over it.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/ui/geometry.hpp"

namespace platform {

class Camera;
class RectLayout;

// A part of the viewport in normalised device coordinates (-1 .. 1 across, origin at the centre).
struct ViewRegion {
    float left = -1.0f, right = 1.0f, bottom = -1.0f, top = 1.0f;
    bool empty() const { return right <= left || top <= bottom; }
};

// Where a camera of this rotation, vertical field of view and aspect must stand for every point to project inside
// `region`, as close as it can: the tightest axis fills the region, the other is centred in it. Every point ends at
// least `nearClip` in front.
Vec3 fitPerspectivePosition(Quat rotation, float fieldOfView, float aspect, std::span<const Vec3> points,
                            ViewRegion region, float nearClip);

// The viewport region of `viewport` (pixels: origin and size) left when each rect (pixels) that overlaps it is cut
// away from whichever edge loses the least: a band along the top stays a band along the top on any shape.
ViewRegion regionClearOf(Vec2 viewportOrigin, Vec2 viewportSize, std::span<const Rect> rects);

// On an object with a perspective Camera: every frame (and before the first), keeps the camera's rotation and field of
// view and moves it so that the box [boundsMin, boundsMax] and the extra `points` are in view, clear of the screen
// rects of the active `avoid` objects (the HUD), with `margin` (a fraction of the view) around them. On a tall screen
// the box's width fills the view; on a wide one it is centred with the HUD above and below. Settings: "boundsMin",
// "boundsMax", "points", "avoid" (UI objects by path), "margin".
class CameraFit : public Component {
public:
    static constexpr std::string_view kTypeName = "CameraFit";

    Vec3 boundsMin{-1, -1, -1};
    Vec3 boundsMax{1, 1, 1};
    std::vector<Vec3> points;
    std::vector<Ref<RectLayout>> avoid;
    float margin = 0.03f;

    // Places the camera now for its current target size.
    void fit();

    void onStart() override { fit(); }
    void onLateFrame() override { fit(); }
    void settings(SettingsVisitor& s) override;

private:
    // What the last placement was made from and where it put the camera: the same inputs give the same place.
    struct Fitted {
        Quat rotation;
        float fieldOfView = 0, aspect = 0, nearClip = 0;
        ViewRegion region;
        std::vector<Vec3> keep;
        Vec3 position;
    };
    std::optional<Fitted> fitted_;
    std::vector<Vec3> keep_;
    std::vector<Rect> hud_;
};

} // namespace platform

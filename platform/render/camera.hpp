// The Camera component: projection, viewport, clearing, layer culling and screen/world conversions (no GL here).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/render/mat4.hpp"
#include "platform/scene/component.hpp"

namespace platform {

class World;

// A half line in world space; `direction` has unit length.
struct Ray {
    Vec3 origin;
    Vec3 direction;
    Vec3 point(float distance) const { return origin + direction * distance; }
};

enum class CameraClear { Color, Depth, Nothing };

// Screen points are in pixels of the render target with the origin at the bottom-left corner, y up.
// The camera looks along its transform's forward (+Z), with +X to the right and +Y up on screen.
class Camera : public Component {
public:
    static constexpr std::string_view kTypeName = "Camera";
    static constexpr std::string_view kMainTag = "MainCamera";

    // The active camera tagged "MainCamera", else the first active camera; nullptr when there is none.
    static Camera* main(const World& world);

    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool orthographic) { orthographic_ = orthographic; }
    // Vertical field of view in degrees (perspective), clamped to [1, 179].
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees);
    // Half the view's height in world units (orthographic).
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float size) { orthographicSize_ = size > kEpsilon ? size : orthographicSize_; }
    float nearClip() const { return nearClip_; }
    float farClip() const { return farClip_; }
    // Invalid ranges (near <= 0 for perspective, far <= near) are refused with a warning.
    void setClipPlanes(float nearPlane, float farPlane);

    // Normalised viewport: position and size as fractions of the target, origin bottom-left. It may reach up to one
    // target past the edges (a shake moves an edge a little off the screen): the view keeps the projection of the
    // whole rect and what falls outside the target is not drawn.
    Vec2 viewportPosition() const { return viewportPosition_; }
    Vec2 viewportSize() const { return viewportSize_; }
    void setViewport(Vec2 position, Vec2 size);
    Color clearColor() const { return clearColor_; }
    void setClearColor(Color c) { clearColor_ = c; }
    CameraClear clearMode() const { return clearMode_; }
    void setClearMode(CameraClear mode) { clearMode_ = mode; }
    // Cameras draw in ascending depth; later ones over earlier ones.
    float depth() const { return depth_; }
    void setDepth(float depth) { depth_ = depth; }
    std::uint32_t cullingMask() const { return cullingMask_; }
    void setCullingMask(std::uint32_t mask) { cullingMask_ = mask; }
    bool seesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask_ >> layer) & 1u; }

    // Renders into the texture of this name instead of the screen (a live 3D view that a RawImage shows, or that
    // materials name), at `targetTextureSize` pixels, before the screen's cameras; its colours carry their alpha
    // (premultiplied), so a clear colour with alpha 0 leaves what lies behind the image showing. Empty: the screen.
    const std::string& targetTexture() const { return targetTexture_; }
    void setTargetTexture(std::string name) { targetTexture_ = std::move(name); }
    Vec2 targetTextureSize() const { return targetTextureSize_; }
    // Clamped to 1..2048 on each side.
    void setTargetTextureSize(Vec2 pixels);
    // Draws only inside the screen rect the renderer was given (Renderer::setScreenClip): 3D content shown in a
    // screen (a preview, its particles) never spills out of the list or panel that holds it.
    bool clipsToScreenRect() const { return screenClip_; }
    void setClipsToScreenRect(bool clip) { screenClip_ = clip; }

    // Size in pixels of what the camera renders into; the renderer sets it each frame (540x960 until then).
    Vec2 targetSize() const { return targetSize_; }
    void setTargetSize(Vec2 pixels);
    // The viewport in target pixels: x, y of the bottom-left corner, then width and height.
    Vec2 pixelOrigin() const { return {viewportPosition_.x * targetSize_.x, viewportPosition_.y * targetSize_.y}; }
    Vec2 pixelSize() const { return {viewportSize_.x * targetSize_.x, viewportSize_.y * targetSize_.y}; }
    float aspect() const;

    // World to the camera's GL eye space (right-handed, looking down -z).
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    // Pixels (origin bottom-left) and, in z, the distance in front of the camera along its forward axis.
    Vec3 worldToScreenPoint(Vec3 world) const;
    // Viewport fractions (0..1 across the camera's viewport) and the same z.
    Vec3 worldToViewportPoint(Vec3 world) const;
    // The inverse: a screen point with z metres in front of the camera.
    Vec3 screenToWorldPoint(Vec3 screen) const;
    // From the near plane through the screen point (pixels, origin bottom-left).
    Ray screenPointToRay(Vec2 screen) const;

    void onShow() override;
    void onHide() override;
    void settings(SettingsVisitor& s) override;
    // "viewport": [x, y, width, height].
    void describe(nlohmann::json& node) const override;

private:
    Vec3 ndcToWorld(Vec3 ndc) const;

    bool orthographic_ = false;
    float fieldOfView_ = 60.0f;
    float orthographicSize_ = 5.0f;
    float nearClip_ = 0.3f;
    float farClip_ = 1000.0f;
    Vec2 viewportPosition_{0, 0};
    Vec2 viewportSize_{1, 1};
    Color clearColor_{0.19f, 0.3f, 0.47f, 1};
    CameraClear clearMode_ = CameraClear::Color;
    float depth_ = 0;
    std::uint32_t cullingMask_ = 0xffffffffu;
    Vec2 targetSize_{540, 960};
    std::string targetTexture_;
    Vec2 targetTextureSize_{256, 256};
    bool screenClip_ = false;
};

} // namespace platform

/*
 * Finds the world's main camera, keeps the camera's settings within usable ranges and converts
 * between world, viewport and screen points. The conversions share one chain: the transform gives
 * the view matrix, the lens settings and viewport shape give the projection, and their product or
 * its inverse carries the point. Pixel results depend on the target size, so they are right for a
 * frame once that size has been set.
 */
#include "platform/render/camera.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/render/renderer.hpp"
#include "platform/scene/enum_setting.hpp"
#include "platform/scene/world.hpp"

namespace platform {
namespace {

// Depth-first, roots in order; only active objects and enabled cameras.
Camera* findCamera(const SceneObject& object, bool tagged) {
    // An inactive object ends the search for its whole subtree. A missing tag does not: the
    // children are still searched.
    if (!object.activeInHierarchy()) return nullptr;
    if (!tagged || object.compareTag(Camera::kMainTag)) {
        if (auto* c = object.getComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
    }
    for (const auto& child : object.children()) {
        if (auto* c = findCamera(*child, tagged)) return c;
    }
    return nullptr;
}

// GL eye space is right-handed: the camera's forward (+Z) becomes -z.
const Mat4 kFlipZ = Mat4::scale({1, 1, -1});

} // namespace

Camera* Camera::main(const World& world) {
    // The tagged pass covers all roots before the untagged one starts, so a tagged camera under
    // the last root wins over an untagged one under the first.
    for (bool tagged : {true, false}) {
        for (auto* root : world.roots()) {
            if (auto* c = findCamera(*root, tagged)) return c;
        }
    }
    return nullptr;
}

void Camera::setFieldOfView(float degrees) {
    // At 180 degrees the tangent of the half angle has no finite value, so the range stops short
    // of it.
    fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f);
}

void Camera::setClipPlanes(float nearPlane, float farPlane) {
    // Written as a negated comparison so that a NaN plane is refused too. Both planes are taken or
    // neither.
    if (!(farPlane > nearPlane) || (!orthographic_ && nearPlane <= 0.0f)) {
        log::warn("camera: clip planes near {} far {} refused", nearPlane, farPlane);
        return;
    }
    nearClip_ = nearPlane;
    farClip_ = farPlane;
}

void Camera::setViewport(Vec2 position, Vec2 size) {
    // Up to one target beyond each edge; a position that is no number counts as 0, a size as nothing.
    auto edge = [](float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; };
    // The position must be stored first, because the size limit depends on it: the far edge may
    // reach 2. With x at -0.2 the width may be up to 2.2, with x at 1 up to 1.
    viewportPosition_ = {edge(position.x), edge(position.y)};
    auto extent = [](float v, float from) { return std::isfinite(v) ? std::clamp(v, 0.0f, 2.0f - from) : 0.0f; };
    viewportSize_ = {extent(size.x, viewportPosition_.x), extent(size.y, viewportPosition_.y)};
}

void Camera::describe(nlohmann::json& node) const {
    node["viewport"] = {viewportPosition_.x, viewportPosition_.y, viewportSize_.x, viewportSize_.y};
}

void Camera::setTargetTextureSize(Vec2 pixels) {
    targetTextureSize_ = {std::clamp(std::round(pixels.x), 1.0f, 2048.0f),
                          std::clamp(std::round(pixels.y), 1.0f, 2048.0f)};
}

void Camera::onShow() {
    if (Renderer* renderer = Renderer::of(world())) renderer->cameraShown(*this);
}

void Camera::onHide() {
    if (Renderer* renderer = Renderer::of(world())) renderer->cameraHidden(*this);
}

void Camera::setTargetSize(Vec2 pixels) {
    // A target under one pixel, such as a minimised window's, is ignored and the last usable size
    // stays, which keeps aspect() meaningful.
    if (pixels.x >= 1.0f && pixels.y >= 1.0f) targetSize_ = pixels;
}

float Camera::aspect() const {
    Vec2 size = pixelSize();
    return size.y > 0.0f ? size.x / size.y : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Unit scale on purpose: a scaled parent or object must not stretch the view. The flip is
    // applied after the inverse, so a point 5 units ahead ends at eye z -5.
    Mat4 cameraToWorld = Mat4::trs(t.position(), t.rotation(), Vec3::one());
    return kFlipZ * cameraToWorld.inverse();
}

Mat4 Camera::projectionMatrix() const {
    if (orthographic_) {
        // Size 5 on a 540x960 target has aspect 0.5625, so the view spans 5 up and down and 2.8125
        // to each side.
        float h = orthographicSize_, w = h * aspect();
        return Mat4::orthographic(-w, w, -h, h, nearClip_, farClip_);
    }
    return Mat4::perspective(fieldOfView_, aspect(), nearClip_, farClip_);
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    float w = 1;
    Vec3 clip = viewProjectionMatrix().transformPoint(world, w);
    if (std::fabs(w) < 1e-12f) w = 1e-12f;
    Vec3 ndc = clip / w;
    // Measured in world space rather than taken from clip depth, so it is linear and negative
    // behind the camera. Callers need that sign, since x and y alone do not tell front from back.
    float distance = Vec3::dot(world - transform().position(), transform().forward());
    return {(ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, distance};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Vec3 v = worldToViewportPoint(world);
    Vec2 origin = pixelOrigin(), size = pixelSize();
    return {origin.x + v.x * size.x, origin.y + v.y * size.y, v.z};
}

Vec3 Camera::ndcToWorld(Vec3 ndc) const {
    return viewProjectionMatrix().inverse().transformPoint(ndc);
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    Ray ray = screenPointToRay({screen.x, screen.y});
    // Move along the ray until the point is `screen.z` in front of the camera.
    Vec3 forward = transform().forward();
    // The cosine between ray and view axis: a slanted ray must travel further to gain the same
    // depth. The ray starts on the near plane, so that depth is subtracted. With near 0.3, z 10
    // and cosine 0.5, it travels (10 - 0.3) / 0.5 = 19.4.
    float along = Vec3::dot(ray.direction, forward);
    if (std::fabs(along) < kEpsilon) return ray.origin;
    float start = Vec3::dot(ray.origin - transform().position(), forward);
    return ray.point((screen.z - start) / along);
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    Vec2 origin = pixelOrigin(), size = pixelSize();
    // Pixels to -1..1 across the viewport: in one 540 wide starting at 0, x 135 gives -0.5. A
    // viewport without extent uses the centre.
    float nx = size.x > 0 ? (screen.x - origin.x) / size.x * 2.0f - 1.0f : 0.0f;
    float ny = size.y > 0 ? (screen.y - origin.y) / size.y * 2.0f - 1.0f : 0.0f;
    // Joining the near and far points works for both projections: perspective rays fan out,
    // orthographic ones run parallel.
    Vec3 nearPoint = ndcToWorld({nx, ny, -1.0f});
    Vec3 farPoint = ndcToWorld({nx, ny, 1.0f});
    Vec3 direction = (farPoint - nearPoint).normalized();
    if (direction.sqrMagnitude() < kEpsilon) direction = transform().forward();
    return {nearPoint, direction};
}

// The visitor works on local copies where a setter guards the value, so whatever it writes still
// passes the clamps. The projection kind comes first because the clip plane check depends on it.
void Camera::settings(SettingsVisitor& s) {
    s("orthographic", orthographic_);
    float fov = fieldOfView_;
    s("fieldOfView", fov, SettingRange::between(1, 179));
    setFieldOfView(fov);
    float size = orthographicSize_;
    s("orthographicSize", size);
    setOrthographicSize(size);
    float nearPlane = nearClip_, farPlane = farClip_;
    s("nearClip", nearPlane);
    s("farClip", farPlane);
    // Both planes go in together: moving 0.3/1000 to 2000/5000 one at a time would have the new
    // near plane refused against the old far one.
    if (nearPlane != nearClip_ || farPlane != farClip_) setClipPlanes(nearPlane, farPlane);
    Vec2 position = viewportPosition_, extent = viewportSize_;
    s("viewportPosition", position);
    s("viewportSize", extent);
    setViewport(position, extent);
    s("clearColor", clearColor_);
    enumSetting(s, "clearFlags", clearMode_,
                {{CameraClear::Color, "color"}, {CameraClear::Depth, "depth"}, {CameraClear::Nothing, "nothing"}});
    s("depth", depth_);
    LayerMask mask{cullingMask_};
    s("cullingMask", mask);
    cullingMask_ = mask.bits;
    s("targetTexture", targetTexture_);
    Vec2 textureSize = targetTextureSize_;
    s("targetTextureSize", textureSize);
    if (!(textureSize == targetTextureSize_)) setTargetTextureSize(textureSize);
    s("screenClip", screenClip_);
}

} // namespace platform

/*
 * Turns particles and lines into camera-facing quads and hands them to the render context. For one
 * camera, the pass walks the scene, collects the visible effects, then draws all particles in one
 * batch and each line after them. One scratch buffer is refilled between draws, so a draw has to
 * come before the next clear.
 */
#include "platform/render/effects_pass.hpp"

#include <algorithm>

#include "platform/anim/line_renderer.hpp"
#include "platform/anim/particle_effect.hpp"
#include "platform/core/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/world.hpp"

namespace platform {
namespace {

// Borrowed pointers into the scene, gathered and used within one render call; they must not
// outlive it.
struct Effects {
    std::vector<const ParticleEffect*> particles;
    std::vector<const LineRenderer*> lines;
};

void collect(const SceneObject& object, const Camera& camera, Effects& out) {
    if (!object.activeInHierarchy()) return;
    // The layer decides for this object's own components alone. Children are visited regardless,
    // as they may be on a layer the camera does see.
    if (camera.seesLayer(object.layer())) {
        for (const auto& c : object.components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* p = componentCast<const ParticleEffect>(c.get())) {
                if (!p->particles().empty()) out.particles.push_back(p);
            } else if (auto* l = componentCast<const LineRenderer>(c.get())) {
                if (l->pointCount() >= 2) out.lines.push_back(l);
            }
        }
    }
    for (const auto& child : object.children()) collect(*child, camera, out);
}

// Corners go in order around the quad, not in strip order; both callers rely on this.
void pushQuad(std::vector<QuadVertex>& out, const QuadVertex& a, const QuadVertex& b, const QuadVertex& c,
              const QuadVertex& d) {
    out.insert(out.end(), {a, b, c, d});
}

} // namespace

void appendParticleQuads(const ParticleEffect& effect, const Camera& camera, std::vector<QuadVertex>& out) {
    // One pair of axes serves all particles, so the quads lie parallel to the view plane instead
    // of each turning towards the eye.
    const Vec3 right = camera.transform().right(), up = camera.transform().up();
    for (const Particle& p : effect.particles()) {
        if (p.size <= 0.0f || p.color.a <= 0.0f) continue;
        const Vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
        pushQuad(out, {p.position - r - u, {0, 0}, p.color}, {p.position + r - u, {1, 0}, p.color},
                 {p.position + r + u, {1, 1}, p.color}, {p.position - r + u, {0, 1}, p.color});
    }
}

void appendLineQuads(const LineRenderer& line, const Camera& camera, std::vector<QuadVertex>& out) {
    const std::vector<Vec3> points = line.worldPoints();
    if (points.size() < 2) return;
    std::vector<float> along(points.size(), 0.0f);
    // Running length up to each point: segments of 1 and 3 units give 0, 1 and 4, which become t
    // values 0, 0.25 and 1 below.
    for (std::size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + Vec3::distance(points[i - 1], points[i]);
    const float length = along.back();
    const Vec3 eye = camera.transform().position(), forward = camera.transform().forward();
    const Vec2 offset = line.textureOffset();

    // Each point's two edge vertices: across the local direction of the line, in the plane facing the camera.
    std::vector<QuadVertex> left(points.size()), right(points.size());
    Vec3 lastSide = camera.transform().up();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec3 before = i > 0 ? (points[i] - points[i - 1]).normalized() : Vec3::zero();
        const Vec3 after = i + 1 < points.size() ? (points[i + 1] - points[i]).normalized() : Vec3::zero();
        // Averaging both directions mitres the joint. An end point has one neighbour, so the other
        // direction adds zero. Where the line doubles back the two cancel, and one of them is used
        // alone.
        Vec3 tangent = (before + after).normalized();
        if (tangent.sqrMagnitude() < 0.5f) tangent = after.sqrMagnitude() > 0.5f ? after : before;
        // Orthographic sight lines are parallel, so the eye's position plays no part there.
        const Vec3 view = camera.orthographic() ? forward * -1.0f : (eye - points[i]).normalized();
        Vec3 side = Vec3::cross(tangent, view).normalized();
        if (side.sqrMagnitude() < 0.5f) side = lastSide; // the line points at the camera here, or two points coincide
        // Stored after the fallback, so a run of degenerate points keeps the last usable side and
        // the strip does not collapse.
        lastSide = side;
        // A line whose points all coincide has no length to divide by, so t is spread by index
        // instead.
        const float t =
            length > 0.0f ? along[i] / length : static_cast<float>(i) / static_cast<float>(points.size() - 1);
        const Vec3 half = side * (line.widthAt(t) * 0.5f);
        const Color color = line.colorAt(t);
        left[i] = {points[i] + half, {t + offset.x, 1.0f + offset.y}, color};
        right[i] = {points[i] - half, {t + offset.x, offset.y}, color};
    }
    // Neighbouring quads share the two vertices at their joint, which leaves no gap at bends. Four
    // points give three quads.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) pushQuad(out, right[i], right[i + 1], left[i + 1], left[i]);
}

void EffectsPass::render(RenderContext& context) {
    const Camera* camera = context.camera();
    // Without a camera there is nothing to face or to filter layers by.
    if (!camera) return;
    try {
        Effects effects;
        for (const SceneObject* root : world_.roots()) collect(*root, *camera, effects);
        scratch_.clear();
        for (const ParticleEffect* effect : effects.particles) appendParticleQuads(*effect, *camera, scratch_);
        if (!scratch_.empty()) context.drawQuads(scratch_);
        // Lines one by one: each has its own texture.
        for (const LineRenderer* line : effects.lines) {
            scratch_.clear();
            appendLineQuads(*line, *camera, scratch_);
            if (!scratch_.empty()) context.drawQuads(scratch_, line->texture());
        }
    } catch (const std::exception& e) {
        // An exception ends this pass for this camera, skipping effects not yet drawn, but does
        // not reach the caller.
        log::error("effects pass: {}", e.what());
    }
}

} // namespace platform

#include "platform/render/skeleton_stand_in.hpp"

#include <algorithm>
#include <cmath>

#include "platform/anim/skeleton_player.hpp"
#include "platform/core/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/world_text.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_layout.hpp"

namespace platform {
namespace {

void collectScenePlayers(const SceneObject& object, std::vector<const SkeletonPlayer*>& out) {
    // An inactive object ends the walk for its whole subtree.
    if (!object.activeInHierarchy()) return;
    for (const auto& c : object.components()) {
        if (auto* p = componentCast<const SkeletonPlayer>(c.get()); p && showsStandIn(*p) && !drawnInUi(*p))
            out.push_back(p);
    }
    for (const auto& child : object.children()) collectScenePlayers(*child, out);
}

} // namespace

bool showsStandIn(const SkeletonPlayer& player) {
    return player.isActiveAndEnabled() && !player.skin().empty();
}

bool drawnInUi(const SkeletonPlayer& player) {
    const SceneObject& object = player.object();
    return object.getComponent<RectLayout>() && object.getComponentInParent<Canvas>();
}

float standInPulse(const SkeletonPlayer& player) {
    const auto entry = player.current(0);
    if (!entry || !entry->started() || entry->complete() || entry->duration() <= 0.0f) return 1.0f;
    // The squared sine is flat at both ends of the cycle, so a loop restarts without a jolt. For a
    // duration of 2, time 0.5 gives 0.97 and time 1 the lowest value, 0.94.
    const float s = std::sin(kPi * entry->animationTime() / entry->duration());
    return 1.0f - kStandInPulse * s * s;
}

std::pair<Vec2, Vec2> aspectFit(Vec2 rectSize, std::optional<Vec2> spriteSize) {
    Vec2 min{0, 0}, max{1, 1};
    if (!spriteSize || spriteSize->x <= 0 || spriteSize->y <= 0 || rectSize.x <= 0 || rectSize.y <= 0)
        return {min, max};
    const float sprite = spriteSize->x / spriteSize->y, rect = rectSize.x / rectSize.y;
    // A sprite wider than the rect fills the width and is centred in height: 200 x 100 in a square
    // rect gives h = 0.5, so y runs from 0.25 to 0.75.
    if (sprite > rect) {
        const float h = rect / sprite;
        min.y = (1 - h) * 0.5f;
        max.y = 1 - min.y;
    } else {
        const float w = sprite / rect;
        min.x = (1 - w) * 0.5f;
        max.x = 1 - min.x;
    }
    return {min, max};
}

void appendStandInQuad(const SceneObject& object, const Camera& camera, float aspect, float pulse,
                       std::vector<QuadVertex>& out) {
    const Transform& t = object.transform();
    const Vec3 scale = t.lossyScale() * pulse;
    // The axes come from the camera, so the object's own rotation has no effect; only its scale
    // and position count.
    const Vec3 r = camera.transform().right() * (aspect * scale.x * 0.5f);
    const Vec3 u = camera.transform().up() * (scale.y * 0.5f);
    const Vec3 p = t.position();
    // The corners run around the quad from bottom left, with texture v growing upwards; four are
    // appended per call, and what `out` already holds stays.
    out.insert(out.end(), {QuadVertex{p - r - u, {0, 0}}, QuadVertex{p + r - u, {1, 0}}, QuadVertex{p + r + u, {1, 1}},
                           QuadVertex{p - r + u, {0, 1}}});
}

const SkeletonPlayer* uiStandInPlayer(const SceneObject& object) {
    const auto* player = object.getComponent<SkeletonPlayer>();
    return player && showsStandIn(*player) && object.getComponent<RectLayout>() ? player : nullptr;
}

void SkeletonPass::render(RenderContext& context) {
    const Camera* camera = context.camera();
    if (!camera) return;
    std::vector<const SkeletonPlayer*> players;
    for (const SceneObject* root : renderer_.world().roots()) collectScenePlayers(*root, players);
    for (const SkeletonPlayer* player : players) {
        // Caught per player, so that one that throws does not keep the rest from being drawn.
        try {
            const SceneObject& object = player->object();
            const float pulse = standInPulse(*player);
            const std::string& sprite = player->skinSprite();
            if (!sprite.empty()) {
                if (!camera->seesLayer(object.layer())) continue;
                const std::optional<Vec2> size = renderer_.textureSize(sprite);
                // A sprite of unknown size is drawn square.
                const float aspect = size && size->x > 0 && size->y > 0 ? size->x / size->y : 1.0f;
                // The buffer is shared by all players, so it must be emptied or the previous quad
                // would be drawn again with this sprite.
                scratch_.clear();
                appendStandInQuad(object, *camera, aspect, pulse, scratch_);
                context.drawQuads(scratch_, sprite);
                continue;
            }
            FontAtlas* fonts = context.fonts();
            if (!fonts) continue;
            // Laid out for every camera's view alike, so that a camera that skips it keeps the run cached.
            const TextStyle style{1.0f, Color::white(), {0.5f, 0.5f}, 0.0f, 1.0f, WorldText::kRasterSize};
            const TextRun& run = labels_.run(player, *fonts, player->skinLabel(), style, {0, 0});
            // The layer is tested only after the run was asked for, which marks it as used; the
            // height test guards the division below.
            if (!camera->seesLayer(object.layer()) || run.size.y <= 0.0f) continue;
            const Transform& t = object.transform();
            // Dividing by the run's height makes the label 1 unit high before the object's scale:
            // a run 40 high at pulse 1 is scaled by 0.025.
            const Vec3 scale = t.lossyScale() * (pulse / run.size.y);
            context.drawText(run, Mat4::trs(t.position(), camera->transform().rotation(), scale));
        } catch (const std::exception& e) {
            log::error("skeleton pass: '{}' not drawn: {}", player->object().path(), e.what());
        }
    }
    // Must follow the loop, since it drops each label that was not asked for since the last prune.
    labels_.prune();
}

} // namespace platform

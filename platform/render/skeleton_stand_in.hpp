#pragma once
// Stand-ins of skeleton players: the skin's sprite or label, in the player's UI rect or facing the camera in 3D.

#include <optional>
#include <utility>
#include <vector>

#include "platform/render/render_pass.hpp"
#include "platform/render/text_run_cache.hpp"

namespace platform {

class Camera;
class Renderer;
class SceneObject;
class SkeletonPlayer;
class World;

// Whether the player draws anything: active and enabled, with a skin.
bool showsStandIn(const SkeletonPlayer& player);
// Whether the UI pass draws it (its object has a RectLayout and a canvas at or above it) rather than the scene.
bool drawnInUi(const SkeletonPlayer& player);

// Scale of the stand-in as a cue of its animation: it dips gently (to 1 - kStandInPulse) and back over each cycle
// of the animation on track 0; 1 without one and once a clamped one has ended.
inline constexpr float kStandInPulse = 0.06f;
float standInPulse(const SkeletonPlayer& player);

// The part of a rect of `rectSize` that a sprite of `spriteSize` covers keeping its aspect, centred, as fractions
// of the rect (min, max); the whole rect when either size is unknown or empty.
std::pair<Vec2, Vec2> aspectFit(Vec2 rectSize, std::optional<Vec2> spriteSize);

// The camera-facing quad of a sprite stand-in, centred on the object: 1 unit high and `aspect` units wide, both
// times the object's scale and `pulse`.
void appendStandInQuad(const SceneObject& object, const Camera& camera, float aspect, float pulse,
                       std::vector<QuadVertex>& out);

// The player the UI pass draws for this object (shown, with a RectLayout), or nullptr. The UI pass registers it
// with the UiSystem, so that these objects come as custom items at their place in the draw list.
const SkeletonPlayer* uiStandInPlayer(const SceneObject& object);

// Draws the shown players that are not in the UI after each camera's transparent meshes (depth tested, not
// written), for cameras whose culling mask sees their layer: the sprite as a quad, else the label 1 unit high.
class SkeletonPass final : public RenderPass {
public:
    explicit SkeletonPass(Renderer& renderer) : renderer_(renderer) {}

    RenderStage stage() const override { return RenderStage::Transparent; }
    void render(RenderContext& context) override;

private:
    Renderer& renderer_;
    TextRunCache labels_;
    std::vector<QuadVertex> scratch_;
};

} // namespace platform

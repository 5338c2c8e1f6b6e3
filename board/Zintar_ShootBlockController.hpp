// The block waiting at the shoot point: its appearance, the aiming line to the first obstacle ahead, and the shot.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/camera.hpp"
#include "platform/routine/routine.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace platform {
class Animator;
class RigidBody;
} // namespace platform

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

class Zintar_CenterBlockController;

// Sits beside Zintar_CenterBlockController on the shoot-block template, whose child "LineEffect" draws the aiming line.
// A shoot block is created (line hidden, out of merges), appears (no body, the animation plays), is ready (body,
// line, shooting enabled), is fired (layer "Min", mergeable, coin window open), is tagged "Player" 0.3 s later, and at
// 0.5 s loses this component and is an ordinary block of the board.
class Zintar_ShootBlockController : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_ShootBlockController";
    // The appearance clip is taken as 50 frames: the landing squash starts at frame 35 and lasts 15.
    static constexpr float kClipFrames = 50.0f;
    // Pause after the appearance clip before the block may be fired.
    static constexpr float kReadyDelay = 0.1f;
    // How far the aiming ray looks, and the layer it ignores.
    static constexpr float kRayLength = 20.0f;
    static constexpr std::string_view kIgnoredLayer = "EnvPoint";
    // After a shot: the danger-zone tag, and the hand-over to the board.
    static constexpr float kTagDelay = 0.3f;
    static constexpr float kHandOverDelay = 0.5f;
    static constexpr std::string_view kShotTag = "Player";
    // The aiming line fades along its length to this alpha (of 255).
    static constexpr float kLineEndAlpha = 50.0f;

    Ref<RigidBody> mRigidbody;
    Ref<Animator> mAnimator;
    Ref<Zintar_CenterBlockController> centerBlockController;
    // The child "LineEffect".
    Ref<SceneObject> mLineRenderer;
    // The last aiming ray and its hit.
    Ray ray;
    std::optional<RaycastHit> hit;
    // Added to the hit point: the line ends just short of the obstacle.
    Vec3 offsetPos{0.0f, 0.0f, -0.2f};

    void onCreate() override;
    void onFrame() override { LineReady(); }
    void describe(nlohmann::json& node) const override;

    // Starts PlayShootAnimationCor.
    void PlayShootAnimation(const std::string& clip, const std::string& num, bool isSaveData);
    // The appearance without a body, then the block is ready: a body again, the aiming line, shooting enabled and,
    // with `isSaveData`, the board saved.
    Routine PlayShootAnimationCor(std::string clip, std::string num, bool isSaveData);
    // Colours and shows the aiming line and stands the block on the floor.
    void Init(const std::string& num);
    // The block's looks after a skin change.
    void ReInit();
    // Follows the ray ahead of the block to the first obstacle (while the line is shown).
    void LineReady();
    // Fires the block: an impulse of (shoot point - block) x shootForce.
    void Shoot(SceneObject& shootPoint, int shootForce);
    // Tags every collider object of the block "Player" (the danger zone counts only tagged blocks).
    void SetTag();
    void SetEffectPoind(Vec3 point0, Vec3 point1);
    void SetEffectColor(Color color);

    // Appeared, with its body, and not yet fired.
    bool IsReady() const { return ready_; }

private:
    // The animator off and a body again, once.
    void endAppearance();
    // Stops the appearance where it is and puts the block at rest, with its body.
    void cutAppearanceShort();
    // Stands the block on the floor: half its height above 0.
    void standOnFloor();

    RoutineHandle appearance_;
    Vec3 restScale_ = Vec3::one();
    bool appearing_ = false;
    bool ready_ = false;
};

} // namespace zintar

// The block waiting at the shoot point: its appearance before it may be fired, and the shot itself.
#pragma once

#include <string>
#include <string_view>

#include "platform/routine/routine.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

class Zintar_CenterBlockController;

// Sits beside Zintar_CenterBlockController on the shoot-block template. Stand-in for the aiming and shooting
// rule: no aiming line, tagging or hand-over to the board yet.
class Zintar_ShootBlockController : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_ShootBlockController";
    // Impulse per unit of shoot force. With the templates' mass of 0.3 and drag 6, force 2 carries a block about
    // 11 units, from the shoot point to near the centre of the play area.
    static constexpr float kImpulsePerForce = 10.0f;
    // Pause after the appearance clip before the block may be fired.
    static constexpr float kReadyDelay = 0.1f;

    Ref<Zintar_CenterBlockController> centerBlockController;

    void onCreate() override;

    // Plays the animator state `clip`; when it has ended, shooting is enabled again and, with `save`, the board
    // is saved. `num` is the block's number (the aiming line's colour, later).
    void PlayShootAnimation(const std::string& clip, const std::string& num, bool save);
    Routine PlayShootAnimationCor(std::string clip, std::string num, bool save);
    // Pushes the block along the floor from itself towards `shootPoint` (along the shoot point's forward axis
    // when both stand at one place) with an impulse of force x kImpulsePerForce; the block may then merge, and
    // collect coins and chests during its coin window.
    void Shoot(SceneObject& shootPoint, int force);
};

} // namespace zintar

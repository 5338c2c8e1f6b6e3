// A fired prop (ball, magnet, bomb): armed at the shoot point, fired like half a block's shot, acts on first contact.
#pragma once

#include <string_view>

#include "platform/physics/collider.hpp"
#include "platform/physics/contact.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// On the root of "Zintar/DaoJu/Ball", "…/Magnet" and "…/Bomb" beside the prop's collider (off until fired). The
// prop's name says what it does.
class Zintar_ShootDaoJu : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_ShootDaoJu";
    // As heavy as a block, so that half a block's impulse carries it across the board.
    static constexpr float kMass = 0.3f;
    static constexpr float kDrag = 1.0f;
    static constexpr float kAngularDrag = 0.1f;
    // A prop is fired with half a block's impulse.
    static constexpr float kForceShare = 0.5f;
    // The bomb's blast around the prop.
    static constexpr float kBlastForce = 600.0f;
    static constexpr float kBlastRadius = 3.0f;
    static constexpr float kEffectHeight = 0.6f;
    // A fired prop that has touched nothing after this long (it came to rest on an empty board) acts where it is,
    // so that the input blocked during its flight comes back.
    static constexpr float kMaxFlight = 3.0f;

    Ref<RigidBody> mRigidbody;
    Ref<Collider> boxCollider;
    bool isShoot = false;
    bool isCollider = false;

    void onCreate() override;
    void describe(nlohmann::json& node) const override;
    void onContactBegin(const Contact& contact) override;
    void onFrame() override;

    // Fires the prop towards `shootPoint`.
    void Shoot(SceneObject& shootPoint, int shootForce);
    // The prop's effect on its first contact with `other` (none: it came to rest), then it goes.
    void Hit(SceneObject* other);

private:
    float flightTime_ = 0;
};

} // namespace zintar

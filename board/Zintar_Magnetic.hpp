// The magnet at the centre of the play area: keeps every piece upright on the floor and pulls it to the centre.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/scene/settings.hpp"

namespace platform {
class RigidBody;
}

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// Each physics step while on: every body with a collider on `m_MagneticLayers` within `m_Radius` of the centre
// is either set flat on the floor (when it is tilted or off the floor) or pulled towards the centre by an explosion
// force of strength -`m_Force` that falls linearly to 0 at the radius. A found collider counts for the body it
// belongs to (the block's colliders sit on its skin children), and each body is handled once per step.
class Zintar_Magnetic : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_Magnetic";
    // How far a body may be off the floor or tilted and still count as resting flat.
    static constexpr float kHeightTolerance = 0.05f;
    static constexpr float kTiltTolerance = 0.1f;

    // The one magnet of the play scene, set when its object is created.
    static inline Zintar_Magnetic* Instance = nullptr;

    // Scene settings. The defaults cover the whole play area (radius 7 inside the rim) and the lane; an empty layer
    // mask selects layer "Min".
    LayerMask m_MagneticLayers;
    Vec3 m_Position{0, 0, 0};
    float m_Radius = 13.0f;
    float m_Force = 9.0f;
    Ref<RigidBody> targetRigidbody;
    bool isMagnetci = true;

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onCreate() override;
    void onDestroy() override;
    void onPhysicsStep() override;

    bool IsMagnetci() const { return isMagnetci; }
    void SetIsMagnetci(bool on) { isMagnetci = on; }

    // The attraction centre in world space.
    Vec3 Centre() const;
    // One pass over the bodies in range (what each physics step runs while the magnet is on).
    void Attract();

    // Whether a body at `position` with `rotation` and height `scaleY` rests flat on the floor.
    static bool RestsFlat(Vec3 position, Quat rotation, float scaleY);

private:
    std::vector<RigidBody*> seen_;
};

} // namespace zintar

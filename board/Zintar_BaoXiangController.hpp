// A chest on the board: its landing and its collection, which opens the chest reward.
#pragma once

#include <string_view>

#include "platform/anim/animator.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// On the root of a chest ("Zintar/DaoJu/BaoXiang") beside its box collider; children "model" (closed, with its
// animator) and "desModel" (opened, hidden until collected). A chest gets its body when it lands.
class Zintar_BaoXiangController : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_BaoXiangController";
    // The collection: up to local height kRiseHeight, down to kSinkHeight, then the reward.
    static constexpr float kRiseHeight = 5.0f;
    static constexpr float kSinkHeight = 3.0f;
    static constexpr float kCollectStep = 0.45f;
    // The opened chest spins -120 degrees every kSpinStep, kSpinTurns times.
    static constexpr float kSpinStep = 0.1f;
    static constexpr int kSpinTurns = 9;
    static constexpr float kSpinDegrees = -120.0f;
    // The landed chest's body: like a block's.
    static constexpr float kBodyMass = 0.3f;
    static constexpr float kBodyDrag = 6.0f;
    static constexpr float kBodyAngularDrag = 20.0f;

    Ref<SceneObject> model, desModel;
    Ref<Animator> animator;
    bool canRotate = false;

    void onCreate() override;
    void describe(nlohmann::json& node) const override;

    // Landed: under the play area, named "BaoXiang", on layer "Min", with a body, idle animation "Take 001".
    void PlayAnimation();
    // Opens and flies the chest away, then the chest reward; false when it was collected already.
    bool DestroyBaoXiang();
    bool Collected() const { return collected_; }

private:
    bool collected_ = false;
};

} // namespace zintar

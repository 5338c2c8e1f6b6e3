// A numbered block of the board: its number, skin, colour, decal and size, merge contacts and merge animation.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/anim/animator.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/routine/routine.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// Sits on the root of a block template ("Zintar/Block/CenterBlock", "Zintar/Block/ShootBlock") beside its
// RigidBody and Animator. The root has one child per skin ("1", "2", …) holding "Quad/QuadMesh" (the number
// decal) and "model" (skin 2: "model/bottle" and "model/liquid"). The root is always named by the number.
class Zintar_CenterBlockController : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_CenterBlockController";
    // The bomb block's number, and its size whatever its scale index.
    static constexpr std::string_view kBlack = "black";
    static constexpr float kBlackScale = 1.475f;
    // The body a merge result gets back when its animation ends.
    static constexpr float kBodyDrag = 6.0f;
    static constexpr float kBodyAngularDrag = 20.0f;
    // Seconds after a shot in which a block may collect coins and chests.
    static constexpr float kCoinWindow = 2.0f;
    // Raised by a collected coin with what it pays (an int); the wallet pays it.
    static constexpr std::string_view kCoinCollected = "Zintar_CoinCollected";
    // The skin the bottle model belongs to.
    static constexpr int kBottleSkin = 2;

    // Where two equal blocks that touch are sent: the controller's BlockMerge unless replaced (tests, tools).
    using MergeHandler = std::function<void(Zintar_CenterBlockController&, Zintar_CenterBlockController&)>;
    static inline MergeHandler mergeHandler;

    bool isClear = false;
    bool canMerge = true;
    bool canCoin = false;
    bool canCheckStay = false;
    std::string mNUm;
    int mScale = 0;
    float destroyCoinTime = kCoinWindow;
    int skinID = 1;
    Ref<MeshRenderer> numMeshRen;
    // The renderers whose own materials are the model's (skin 2: the bottle) and, for skin 2, the liquid's.
    Ref<MeshRenderer> modelMaterial;
    Ref<MeshRenderer> modelMaterial2;
    Ref<RigidBody> mRigidbody;
    Ref<Animator> mAnimator;
    Ref<SceneObject> colliderOBJ;

    void onCreate() override;
    void onFrame() override;
    void onHide() override;
    void onDestroy() override;
    void onContactBegin(const Contact& contact) override;
    void onContactStay(const Contact& contact) override;
    void onPhysicsStep() override;
    void describe(nlohmann::json& node) const override;

    // Number, scale index, skin, looks and size of a new block.
    void Init(const std::string& num, int areaIndex);
    // Rebuilds the looks for the current skin once the skin change has shown its child.
    void ReInit();
    // The model's colour for `num` (black for "black").
    void SetTextureAndColor(const std::string& num);
    // Stands the block on the floor: half its height above 0, x and z kept.
    void PosCheek();
    // Starts PlayMergeAnimationCor on this block.
    void PlayMergeAnimation(const std::string& clip);
    // Plays `clip` without a rigid body: mergeable again after half the clip, compared with the target after
    // one and a half, then given its body back.
    Routine PlayMergeAnimationCor(std::string clip);

    bool CanMerge() const { return canMerge; }
    // True also re-arms `canCheckStay`, so that a block already touching an equal one merges on the next step.
    void SetCanMerge(bool value);
    const std::string& MNUm() const { return mNUm; }
    // Also renames the object, which is how other code tells blocks from coins and chests.
    void SetMNUm(std::string num);
    int MScale() const { return mScale; }
    bool IsBlack() const { return mNUm == kBlack; }
    // A new body like the template's (mass, constraints), with drag 6, angular drag 20 and no gravity; it becomes
    // `mRigidbody`.
    RigidBody& addBody();

private:
    // Steps shared by Init and ReInit: the current skin's decal renderer, model materials and collider object.
    bool bindSkinParts();
    // Shows the current skin's decal for the number, or hides it for a black block.
    void applyDecal();
    // Merge, coin and chest rules of one contact; `stay` marks a continuing one.
    void handleContact(SceneObject& other, bool stay);
    void collectCoin(SceneObject& coin);
    void collectBaoXiang(SceneObject& chest);
    void leaveDangerZone();

    // The re-armed stay check was used in this step's contacts; it ends before the next step's.
    bool stayCheckSpent_ = false;
    // What the template's body was, so that a body added back keeps the block upright and equally heavy.
    float bodyMass_ = 1.0f;
    Constraints bodyConstraints_ = Constraints::None;
};

} // namespace zintar

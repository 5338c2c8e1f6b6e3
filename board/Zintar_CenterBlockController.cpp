/*
 * Runs a numbered block: its look for the current skin, what its contacts lead to, and its merge
 * animation. Init and ReInit bind the renderers of one skin's child, and the decal, colour and
 * size steps then work on those references. Begin and stay contacts both end in handleContact,
 * which collects a coin or chest or pairs the block with one of the same number and passes both to
 * the merge handler or the game manager. The merge animation runs as a routine that takes the body
 * away, allows merging again partway and puts a new body back at the end.
 */
#include "board/Zintar_CenterBlockController.hpp"

#include <nlohmann/json.hpp>

#include <charconv>

#include "board/Zintar_BaoXiangController.hpp"
#include "board/Zintar_CoinController.hpp"
#include "board/Zintar_DeadArea.hpp"
#include "board/Zintar_GameManager.hpp"
#include "board/screen_seams.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/contact.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"

namespace zintar {

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The object named `part` at or above `touched`: a body-less coin or chest reports the collider's own object.
SceneObject* namedAtOrAbove(SceneObject& touched, std::string_view part) {
    // The name only has to contain the part, so "Coin 2" counts as a coin. The collect methods
    // therefore still check for the component.
    for (SceneObject* o = &touched; o; o = o->parent()) {
        if (contains(o->name(), part)) return o;
    }
    return nullptr;
}

// The model colour keeps a see-through material's own alpha (the bottle's glass stays glass).
void setModelColour(MeshRenderer* renderer, Color colour) {
    if (!renderer) return;
    Material& material = renderer->material();
    if (material.transparent) colour.a = material.color.a;
    material.color = colour;
}

} // namespace

void Zintar_CenterBlockController::onCreate() {
    mRigidbody = object().getComponent<RigidBody>();
    if (RigidBody* body = mRigidbody.get()) {
        // Saved because the merge animation destroys this body; addBody gives the same mass and
        // constraints to the new one.
        bodyMass_ = body->mass();
        bodyConstraints_ = body->constraints();
    }
    mAnimator = object().getComponent<Animator>();
    // The animator stays off except while PlayMergeAnimationCor plays a clip.
    if (Animator* animator = mAnimator.get()) animator->setEnabled(false);
}

void Zintar_CenterBlockController::onFrame() {
    // Counts down the time in which the block may collect coins and chests. A time that is zero or
    // less from the start is no countdown: canCoin then stays as it was set.
    if (!canCoin || destroyCoinTime <= 0) return;
    destroyCoinTime -= world().clock().deltaTime();
    if (destroyCoinTime <= 0) canCoin = false;
}

void Zintar_CenterBlockController::onHide() {
    leaveDangerZone();
}

void Zintar_CenterBlockController::onDestroy() {
    leaveDangerZone();
}

// A block that disappears inside the danger zone no longer holds its countdown.
void Zintar_CenterBlockController::leaveDangerZone() {
    // Hiding and then destroying a block reports it twice. Before a skin is bound there is no
    // collider object and nothing is reported.
    Zintar_DeadArea* zone = Zintar_DeadArea::Instance;
    SceneObject* collider = colliderOBJ.get();
    if (zone && collider) zone->BlockVanished(*collider);
}

void Zintar_CenterBlockController::describe(nlohmann::json& node) const {
    node["num"] = mNUm;
    node["scaleIndex"] = mScale;
    node["skin"] = skinID;
    node["canMerge"] = canMerge;
    node["canCoin"] = canCoin;
    node["isClear"] = isClear;
}

void Zintar_CenterBlockController::SetCanMerge(bool value) {
    canMerge = value;
    // Blocks already touching get no new begin contact when merging is allowed again, so the stay
    // check is armed to look at their continuing contacts. Passing false leaves it armed, but
    // onContactStay also asks for canMerge.
    if (value) {
        canCheckStay = true;
        stayCheckSpent_ = false;
    }
}

void Zintar_CenterBlockController::SetMNUm(std::string num) {
    mNUm = std::move(num);
    object().setName(mNUm);
}

bool Zintar_CenterBlockController::bindSkinParts() {
    const std::string skin = std::to_string(skinID);
    // Cleared first, so that a failed bind leaves no reference to the former skin's parts.
    numMeshRen.reset();
    modelMaterial.reset();
    modelMaterial2.reset();
    colliderOBJ.reset();
    if (!object().find(skin)) {
        log::error("block '{}': no model for skin {}", object().path(), skin);
        return false;
    }
    if (SceneObject* quad = object().find(skin + "/Quad/QuadMesh")) numMeshRen = quad->getComponent<MeshRenderer>();
    // Only a warning: the block works without its number, and applyDecal skips a missing quad.
    if (!numMeshRen) log::warn("block '{}': skin {} has no number quad", object().path(), skin);

    SceneObject* model = nullptr;
    // The bottle has two coloured parts, glass and liquid, and its glass serves as the model;
    // other skins have a single "model" child. Skin 3, for example, would use "3/model" and
    // "3/Quad/QuadMesh".
    if (skinID == kBottleSkin) {
        model = object().find(skin + "/model/bottle");
        if (SceneObject* liquid = object().find(skin + "/model/liquid"))
            modelMaterial2 = liquid->getComponent<MeshRenderer>();
    } else {
        model = object().find(skin + "/model");
    }
    if (!model) {
        log::error("block '{}': skin {} has no model", object().path(), skin);
        return false;
    }
    modelMaterial = model->getComponent<MeshRenderer>();
    // This is the object that leaveDangerZone reports to the danger zone.
    colliderOBJ = model;
    return true;
}

void Zintar_CenterBlockController::applyDecal() {
    MeshRenderer* quad = numMeshRen.get();
    if (!quad) return;
    if (IsBlack()) {
        quad->object().setActive(false);
        return;
    }
    // Shown again explicitly, since an earlier call may have hidden the quad while the block was
    // black.
    quad->object().setActive(true);
    if (Zintar_GameManager* manager = Zintar_GameManager::Instance) manager->SetModelTextureNum(quad->material(), mNUm);
}

void Zintar_CenterBlockController::Init(const std::string& num, int areaIndex) {
    SetMNUm(num);
    mScale = areaIndex;
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    skinID = manager ? manager->currentSkinID : 1;
    if (!manager) log::warn("block '{}': no game manager, built with skin 1 and no decal", object().path());
    // On failure the number, scale index and skin are already stored, but shown children, colours
    // and size stay as they were.
    if (!bindSkinParts()) return;

    // Only the skin's child is shown; this also hides a shoot block's aiming line.
    const std::string skin = std::to_string(skinID);
    for (const auto& child : object().children()) child->setActive(child->name() == skin);

    applyDecal();
    SetTextureAndColor(num);
    // A numbered block grows by kScaleStep per index, starting from kBaseScale at index 0; a black
    // one ignores the index.
    const float size =
        IsBlack() ? kBlackScale : Zintar_GameManager::kBaseScale + Zintar_GameManager::kScaleStep * areaIndex;
    transform().setLocalScale(Vec3::one() * size);
}

void Zintar_CenterBlockController::ReInit() {
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    // Without a manager the block is rebuilt with the skin it already has.
    if (manager) skinID = manager->currentSkinID;
    if (!bindSkinParts()) return;
    applyDecal();
    SetTextureAndColor(mNUm);
    // Black blocks too: after a skin change their size follows the stored scale index.
    transform().setLocalScale(Vec3::one() * (Zintar_GameManager::kBaseScale + Zintar_GameManager::kScaleStep * mScale));
}

void Zintar_CenterBlockController::SetTextureAndColor(const std::string& num) {
    MeshRenderer* model = modelMaterial.get();
    MeshRenderer* liquid = skinID == kBottleSkin ? modelMaterial2.get() : nullptr;
    // Black is settled before the manager is looked up, so it needs none; other colours come from
    // the manager's table for the number.
    if (num == kBlack) {
        setModelColour(model, Color::black());
        setModelColour(liquid, Color::black());
        return;
    }
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) return;
    const Color colour = manager->GetColor(num);
    // The texture is dropped so that the number's colour shows plain.
    if (model) model->material().texture.clear();
    setModelColour(model, colour);
    setModelColour(liquid, colour);
}

void Zintar_CenterBlockController::PosCheek() {
    Vec3 position = transform().position();
    // Puts the centre at half the block's height: at scale 0.8 it is y = 0.4, which rests a model
    // one unit tall on y = 0. World position is set from local scale, so this holds only under
    // unscaled parents.
    position.y = transform().localScale().y * 0.5f;
    transform().setPosition(position);
}

void Zintar_CenterBlockController::onContactBegin(const Contact& contact) {
    handleContact(contact.other, false);
}

void Zintar_CenterBlockController::onContactStay(const Contact& contact) {
    if (!canCheckStay || !canMerge) return;
    handleContact(contact.other, true);
}

void Zintar_CenterBlockController::onPhysicsStep() {
    // The re-armed check covers every continuing contact of one step (the floor's comes first and would otherwise
    // spend it): it is cleared before the next step's contacts.
    if (stayCheckSpent_) {
        stayCheckSpent_ = false;
        canCheckStay = false;
    }
}

void Zintar_CenterBlockController::handleContact(SceneObject& other, bool stay) {
    if (!canMerge) return;
    // Coins and chests come before blocks, and only while canCoin holds. Otherwise such a touch
    // falls through to the block search.
    if (SceneObject* coin = canCoin ? namedAtOrAbove(other, "Coin") : nullptr) {
        collectCoin(*coin);
        if (stay) stayCheckSpent_ = true;
        return;
    }
    if (SceneObject* chest = canCoin ? namedAtOrAbove(other, "BaoXiang") : nullptr) {
        collectBaoXiang(*chest);
        if (stay) stayCheckSpent_ = true;
        return;
    }
    // A block in its merge animation has no body: the touch then names its model, below the block component.
    auto* block = other.getComponentInParent<Zintar_CenterBlockController>();
    // Both partners hear the contact; isClear lets only the first one merge them.
    if (block && block != this && block->mNUm == mNUm && !isClear && !block->isClear && block->canMerge) {
        // Both flags are set before the handler is called, so the partner's own report of this
        // contact, or a third block with the same number, finds them taken.
        isClear = true;
        block->isClear = true;
        if (mergeHandler) {
            mergeHandler(*this, *block);
        } else if (Zintar_GameManager* manager = Zintar_GameManager::Instance) {
            manager->BlockMerge(*this, *block);
        } else {
            log::warn("blocks '{}' touched with no game manager to merge them", mNUm);
        }
    }
    // Any continuing contact that gets this far spends the check, even one with the floor;
    // onPhysicsStep then disarms it.
    if (stay) stayCheckSpent_ = true;
}

// The coin pays into the wallet and flies off; a coin already collected (another contact of the same hit) is left.
void Zintar_CenterBlockController::collectCoin(SceneObject& coin) {
    auto* controller = coin.getComponent<Zintar_CoinController>();
    if (!controller) {
        log::warn("block '{}' touched '{}', which is no coin", mNUm, coin.path());
        return;
    }
    // False means already collected, so sound and shake come once per coin.
    if (!controller->DestroyCoin()) return;
    if (Zintar_BoardMusic* music = Zintar_BoardMusic::Instance) {
        music->PlaySound("coin_hit01");
        music->PlaySound("coin_hit02");
        music->Shake();
    }
}

void Zintar_CenterBlockController::collectBaoXiang(SceneObject& chest) {
    auto* controller = chest.getComponent<Zintar_BaoXiangController>();
    if (!controller) {
        log::warn("block '{}' touched '{}', which is no chest", mNUm, chest.path());
        return;
    }
    if (!controller->DestroyBaoXiang()) return;
    if (Zintar_BoardMusic* music = Zintar_BoardMusic::Instance) {
        music->PlaySound("baoXiang_hit");
        music->Shake();
    }
}

RigidBody& Zintar_CenterBlockController::addBody() {
    auto& body = object().addComponent<RigidBody>();
    body.setMass(bodyMass_);
    body.setConstraints(bodyConstraints_);
    body.setDrag(kBodyDrag);
    body.setAngularDrag(kBodyAngularDrag);
    body.setUseGravity(false);
    mRigidbody = body;
    return body;
}

void Zintar_CenterBlockController::PlayMergeAnimation(const std::string& clip) {
    object().startRoutine(PlayMergeAnimationCor(clip));
}

// The clip name is taken by value because the routine outlives the call that started it, and a
// reference could dangle after the first wait.
Routine Zintar_CenterBlockController::PlayMergeAnimationCor(std::string clip) {
    SetCanMerge(false);
    if (Zintar_GameManager* manager = Zintar_GameManager::Instance) manager->SetMergeFirstHalf(*this, true);
    // The animation moves the block without physics. The reference is reset too, so that nothing
    // here reaches the destroyed body.
    if (RigidBody* body = mRigidbody.get()) body->destroy();
    mRigidbody.reset();
    float length = 0;
    if (Animator* animator = mAnimator.get()) {
        animator->setEnabled(true);
        animator->play(clip);
        // A missing animator or unknown clip gives length 0: the waits then last no time, but
        // every step still runs.
        length = animator->clipLength(clip).value_or(0.0f);
    }
    co_await waitSeconds(length * 0.5f);

    // Merging returns halfway through the clip, while the block still has no body. For a clip of
    // 0.4 s that is at 0.2 s; the second wait is a full length, so the body returns at about 0.6
    // s.
    SetCanMerge(true);
    if (Zintar_GameManager* manager = Zintar_GameManager::Instance) manager->SetMergeFirstHalf(*this, false);
    co_await waitSeconds(length);

    if (Animator* animator = mAnimator.get()) animator->setEnabled(false);
    if (Zintar_GameManager* manager = Zintar_GameManager::Instance) manager->CheckTargetScore(mNUm, *this);
    addBody();
}

} // namespace zintar

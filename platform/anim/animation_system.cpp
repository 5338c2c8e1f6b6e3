/*
 * Keeps the list of shown animated components and advances them in joining order. Each component
 * stores its system and its slot in the list, so leaving finds its entry without a search. Entries
 * are only blanked while a pass is running and removed once it ends, which lets components join or
 * leave from within advance. Clips go through the Resources cache, using the loader registered in
 * the constructor.
 */
#include "platform/anim/animation_system.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"

namespace platform {
void AnimatedComponent::joinAnimation() {
    if (system_) return;
    AnimationSystem* system = AnimationSystem::of(world());
    if (!system) {
        if (!warnedNoSystem_) {
            log::warn("{} on '{}' does not move: the world has no animation system", typeName(), object().path());
            warnedNoSystem_ = true;
        }
        return;
    }
    system->join(*this);
}

void AnimatedComponent::leaveAnimation() {
    if (system_) system_->leave(*this);
}

AnimationSystem::AnimationSystem(World& world, Resources* resources)
    : world_(world),
      ownResources_(resources ? nullptr : std::make_unique<Resources>(std::vector<std::filesystem::path>{})),
      resources_(resources ? resources : ownResources_.get()) {
    clipLoader_ = resources_->registerLoader<AnimationClip>("animation clip", [](Resources& r, std::string_view path) {
        auto description = r.load<nlohmann::json>(path);
        if (!description) return std::shared_ptr<const AnimationClip>();
        auto clip = AnimationClip::fromJson(*description, path);
        if (!clip) return std::shared_ptr<const AnimationClip>();
        return std::make_shared<const AnimationClip>(std::move(*clip));
    });
    world_.setService<AnimationSystem>(this);
    // Components shown before the system existed.
    for (SceneObject* root : world_.roots()) {
        std::vector<AnimatedComponent*> found;
        root->getComponentsInChildren(found);
        for (auto* c : found) {
            if (c->isActiveAndEnabled()) join(*c);
        }
    }
}

AnimationSystem::~AnimationSystem() {
    for (auto* c : joined_) {
        // Clears the back pointers, so a component that outlives the system does not call into it
        // when it later leaves.
        if (c) c->system_ = nullptr;
    }
    world_.clearService<AnimationSystem>(this);
}

AnimationSystem* AnimationSystem::of(const World& world) {
    return world.service<AnimationSystem>();
}

void AnimationSystem::join(AnimatedComponent& c) {
    if (c.system_) return;
    c.system_ = this;
    c.slot_ = joined_.size();
    joined_.push_back(&c);
}

void AnimationSystem::leave(AnimatedComponent& c) {
    if (c.system_ != this) return;
    // Blanking instead of erasing keeps the other slots valid and the running loop's indices
    // steady.
    joined_[c.slot_] = nullptr;
    c.system_ = nullptr;
    hasGaps_ = true;
    if (animating_ == 0) compact();
}

void AnimationSystem::compact() {
    if (!hasGaps_) return;
    joined_.erase(std::remove(joined_.begin(), joined_.end(), nullptr), joined_.end());
    // Erasing shifts the later entries, so their slots are renumbered: [A, null, C] becomes [A,
    // C], and C's slot goes from 2 to 1.
    for (std::size_t i = 0; i < joined_.size(); ++i) joined_[i]->slot_ = i;
    hasGaps_ = false;
}

std::size_t AnimationSystem::joinedCount() const {
    return static_cast<std::size_t>(
        std::count_if(joined_.begin(), joined_.end(), [](auto* c) { return c != nullptr; }));
}

void AnimationSystem::onAnimate(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    ++animating_;
    // Fixed before the loop, so components appended during the pass are not advanced. Access is by
    // index because such an append may reallocate the vector.
    const std::size_t count = joined_.size();
    for (std::size_t i = 0; i < count; ++i) {
        AnimatedComponent* c = joined_[i];
        // Rechecked for each entry, since an earlier component's step may have blanked this one or
        // switched it off.
        if (!c || !c->isActiveAndEnabled()) continue;
        World::guarded(*c, "advance", [c, dt] { c->advance(dt); });
    }
    --animating_;
    // The counter, rather than a flag, leaves compaction to the outermost pass if passes nest.
    if (animating_ == 0) compact();
}

std::shared_ptr<const AnimationClip> AnimationSystem::clip(std::string_view resourcePath) {
    return resources_->load<AnimationClip>(resourcePath);
}

void AnimationSystem::addClip(std::string resourcePath, AnimationClip clip) {
    // The clip is moved into a shared, immutable object, so holders of the pointer cannot alter
    // it.
    resources_->put<AnimationClip>(resourcePath, std::make_shared<const AnimationClip>(std::move(clip)));
}

} // namespace platform

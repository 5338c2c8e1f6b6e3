// Advances animators, skeleton players, particle effects and line renderers once a frame; loads animation clips.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animated_component.hpp"
#include "platform/anim/animation_clip.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/engine_system.hpp"
#include "platform/scene/world.hpp"

namespace platform {

// Add one per world: `app.addSystem(std::make_unique<AnimationSystem>(app.world(), &app.resources()))`.
// Components join it when shown and leave when hidden; those already shown when it is made join at once.
class AnimationSystem final : public EngineSystem {
public:
    int order() const override { return system_order::kAnimation; }
    const char* systemName() const override { return "AnimationSystem"; }

    // Without resources, clips can only be added from code. With them, the system registers the loader of
    // AnimationClip assets in their cache.
    explicit AnimationSystem(World& world, Resources* resources = nullptr);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // The system of the world that components join.
    static AnimationSystem* of(const World& world);

    // Advances every joined, active and enabled component by `dt` seconds of game time, in joining order.
    // Components that join during the pass wait for the next one.
    void onAnimate(float dt) override;

    // The clip at a resource path ("Zintar/Anim/BlockAppear", read from its .json), parsed once and kept in the
    // resources' cache; nullptr after an error line when missing or malformed (the failure is remembered, and
    // warned about at each request).
    std::shared_ptr<const AnimationClip> clip(std::string_view resourcePath);
    // Makes `clip` what `resourcePath` gives (clips made in code, tests).
    void addClip(std::string resourcePath, AnimationClip clip);

    World& world() const { return world_; }
    std::size_t joinedCount() const;

private:
    friend class AnimatedComponent;

    void join(AnimatedComponent& component);
    void leave(AnimatedComponent& component);
    void compact();

    World& world_;
    // Without resources given, an empty set of roots of its own holds the clips added from code.
    std::unique_ptr<Resources> ownResources_;
    Resources* resources_;
    AssetLoaderRegistration clipLoader_;
    std::vector<AnimatedComponent*> joined_;
    bool hasGaps_ = false;
    int animating_ = 0;
};

} // namespace platform

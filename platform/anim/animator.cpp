/*
 * Turns the "states" entries into shared clips on first use and plays one clip at a time on the
 * object and its descendants. play() looks up the state, binds one target per track and poses at
 * time 0. From then on advance() moves the clock, poses again and reports the end of a clip that
 * does not loop. clip_ and targets_ are set together, in play(), and applyPose() relies on both
 * having the same track order.
 */
#include "platform/anim/animator.hpp"

#include <nlohmann/json.hpp>

#include "platform/anim/anim_text.hpp"
#include "platform/anim/animation_system.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"

namespace platform {

void Animator::settings(SettingsVisitor& s) {
    // Copied before the visitor can write the list, so the comparison below can tell whether it
    // changed.
    const std::vector<std::string> states = stateSettings_;
    s("states", stateSettings_);
    s("defaultState", defaultState_);
    s("speed", speed_);
    setSpeed(speed_);
    // Only a changed list is read again: states added by code under the same names stay.
    if (stateSettings_ != states) settingsPending_ = true;
}

void Animator::describe(nlohmann::json& node) const {
    node["state"] = current_;
    node["normalizedTime"] = normalizedTime();
    node["playing"] = playing_;
}

void Animator::onShow() {
    joinAnimation();
    if (!defaultState_.empty()) play(defaultState_);
}

void Animator::onHide() {
    leaveAnimation();
}

void Animator::onDestroy() {
    leaveAnimation();
}

void Animator::resolveStateSettings() const {
    if (!settingsPending_) return;
    AnimationSystem* system = AnimationSystem::of(world());
    // The flag stays set on this path, so a later call tries again once the world has an animation
    // system.
    if (!system) return;
    settingsPending_ = false;
    for (const std::string& entry : stateSettings_) {
        auto nameAndPath = anim_text::splitNameValue(entry);
        if (!nameAndPath || nameAndPath->second.empty()) {
            log::error("Animator on '{}': state '{}' skipped, expected \"name=clip path\"", object().path(), entry);
            continue;
        }
        // When a name is listed twice the last readable clip wins; a clip that cannot be had
        // leaves an earlier one of that name in place.
        if (auto clip = system->clip(nameAndPath->second)) states_[nameAndPath->first] = std::move(clip);
    }
}

void Animator::addState(std::string name, AnimationClip clip) {
    // The settings go in first; read later, they could overwrite the state added here.
    resolveStateSettings();
    states_[std::move(name)] = std::make_shared<const AnimationClip>(std::move(clip));
}

bool Animator::addState(std::string name, std::string_view clipPath) {
    resolveStateSettings();
    AnimationSystem* system = AnimationSystem::of(world());
    if (!system) {
        log::error("Animator on '{}': clip '{}' cannot be read without an animation system", object().path(), clipPath);
        return false;
    }
    auto clip = system->clip(clipPath);
    if (!clip) return false;
    states_[std::move(name)] = std::move(clip);
    return true;
}

bool Animator::hasState(std::string_view name) const {
    resolveStateSettings();
    return states_.find(name) != states_.end();
}

std::optional<float> Animator::clipLength(std::string_view state) const {
    resolveStateSettings();
    auto it = states_.find(state);
    if (it == states_.end()) return std::nullopt;
    return it->second->length;
}

float Animator::normalizedTime() const {
    if (!clip_) return 0.0f;
    if (clip_->length <= 0.0f) return 1.0f;
    return static_cast<float>(elapsed_ / clip_->length);
}

bool Animator::play(std::string_view state) {
    resolveStateSettings();
    auto it = states_.find(state);
    if (it == states_.end()) {
        log::warn("Animator on '{}': no state '{}'", object().path(), state);
        return false;
    }
    current_ = it->first;
    clip_ = it->second;
    elapsed_ = 0.0;
    playing_ = true;
    // Must come before applyPose(), which indexes targets_ by track. Paths are looked up once per
    // play, so an object added below later is picked up only by the next play().
    bindTargets();
    applyPose();
    return true;
}

void Animator::stop() {
    playing_ = false;
}

void Animator::bindTargets() {
    targets_.clear();
    for (const AnimTrack& track : clip_->tracks) {
        SceneObject* target = track.path.empty() ? &object() : object().find(track.path);
        if (!target) {
            log::warn("Animator on '{}': state '{}' animates '{}', which is not below it", object().path(), current_,
                      track.path);
        }
        // A missing target is stored as null rather than left out, so that targets_[i] still
        // belongs to tracks[i].
        targets_.emplace_back(target);
    }
}

void Animator::applyPose() {
    const float t = clip_->clipTime(elapsed_);
    for (std::size_t i = 0; i < clip_->tracks.size(); ++i) {
        SceneObject* target = targets_[i].get();
        if (!target) continue;
        const AnimTrack& track = clip_->tracks[i];
        Vec3 value = track.sample(t);
        Transform& tr = target->transform();
        switch (track.property) {
        case AnimProperty::Position: tr.setLocalPosition(value); break;
        case AnimProperty::Rotation: tr.setLocalEulerAngles(value); break;
        case AnimProperty::Scale: tr.setLocalScale(value); break;
        }
    }
}

void Animator::advance(float dt) {
    if (!playing_ || !clip_) return;
    // Kept alive through the end callback, which may play another state.
    std::shared_ptr<const AnimationClip> clip = clip_;
    elapsed_ += static_cast<double>(dt) * speed_;
    bool ended = false;
    // A 1 s clip at 0.95 s given 0.1 s more is held at 1, so the last pose is exactly the end.
    // With >=, a clip of length 0 ends on its first update.
    if (!clip->loop && elapsed_ >= clip->length) {
        elapsed_ = clip->length;
        ended = true;
    }
    applyPose();
    if (!ended) return;
    // Cleared before the callback: a play() made inside it sets the flag again, and clearing
    // afterwards would stop that new state. The callback and the name are copied because the call
    // may replace both members.
    playing_ = false;
    if (onEnd_) {
        EndCallback callback = onEnd_;
        std::string state = current_;
        callback(state);
    }
}

} // namespace platform

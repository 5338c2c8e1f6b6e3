// Plays named states, each a keyframed clip on the local pose of the object and of named descendants.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animated_component.hpp"
#include "platform/anim/animation_clip.hpp"
#include "platform/scene/ref.hpp"

namespace platform {

class SceneObject;

// Scene settings:
//   "states": ["appear=Zintar/Anim/BlockAppear", "idle=Zintar/Anim/BlockIdle"]  (state name = clip resource path)
//   "defaultState": "appear"   played each time the object is shown
//   "speed": 1                 playback rate (0 or more)
// Clip files are read through the world's AnimationSystem when first needed.
class Animator final : public AnimatedComponent {
public:
    static constexpr std::string_view kTypeName = "Animator";

    using EndCallback = std::function<void(const std::string& state)>;

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onShow() override;
    void onHide() override;
    void onDestroy() override;
    void advance(float dt) override;

    // Adds (or replaces) a state from code.
    void addState(std::string name, AnimationClip clip);
    // Adds (or replaces) a state whose clip is read from a resource path; false after an error line.
    bool addState(std::string name, std::string_view clipPath);
    bool hasState(std::string_view name) const;

    // Starts `state` from its beginning (also when it is the current one) and applies its first pose now.
    // An unknown state logs a warning and changes nothing.
    bool play(std::string_view state);
    // Holds the pose where it is; the state stays current.
    void stop();

    const std::string& currentState() const { return current_; }
    // Seconds since the current state started, scaled by the speed.
    float stateTime() const { return static_cast<float>(elapsed_); }
    // Elapsed time over the clip length: held at 1 once a clamped state ends; for a looping state the
    // whole part counts the loops done. 1 for a clip of length 0.
    float normalizedTime() const;
    // True from play() until a clamped state reaches its end (always, for a looping one) or stop().
    bool isPlaying() const { return playing_; }
    // Length in seconds of a state's clip; std::nullopt for an unknown state.
    std::optional<float> clipLength(std::string_view state) const;

    // Called once when a clamped state reaches its end, after its last pose is applied.
    void setOnEnd(EndCallback callback) { onEnd_ = std::move(callback); }

    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed < 0.0f ? 0.0f : speed; }
    const std::string& defaultState() const { return defaultState_; }
    void setDefaultState(std::string state) { defaultState_ = std::move(state); }

private:
    // Reads the clips named by the "states" setting (once the world's animation system can be had).
    void resolveStateSettings() const;
    void bindTargets();
    void applyPose();

    std::vector<std::string> stateSettings_;
    std::string defaultState_;
    float speed_ = 1.0f;

    mutable bool settingsPending_ = false;
    mutable std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> states_;
    std::string current_;
    std::shared_ptr<const AnimationClip> clip_;
    std::vector<Ref<SceneObject>> targets_;
    // Double: a looping state may run for hours.
    double elapsed_ = 0.0;
    bool playing_ = false;
    EndCallback onEnd_;
};

} // namespace platform

// Skeleton player stand-in: named skins, timed animations queued on tracks, completion callbacks.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animated_component.hpp"

namespace platform {

class SkeletonPlayer;

// One animation played (or waiting to play) on a track. Handles stay valid after the entry ends.
class TrackEntry {
public:
    using Callback = std::function<void(TrackEntry&)>;

    const std::string& animation() const { return animation_; }
    int track() const { return track_; }
    float duration() const { return duration_; }
    bool loop() const { return loop_; }
    // Seconds waited after the previous entry ended, before this one starts.
    float delay() const { return delay_; }
    // Seconds played since it started (growing past the duration for a loop).
    float trackTime() const { return static_cast<float>(time_); }
    // Where in the animation it is: wrapped for a loop, held at the duration once a clamped one ends.
    float animationTime() const;
    bool started() const { return started_; }
    // A clamped entry that reached its end (a loop ends only when a queued entry takes over).
    bool complete() const { return complete_; }

    // Called once when a clamped entry reaches its end, before the player's own callback.
    Callback onComplete;

private:
    friend class SkeletonPlayer;

    std::string animation_;
    int track_ = 0;
    float duration_ = 0;
    bool loop_ = false;
    float delay_ = 0;
    double delayLeft_ = 0;
    double time_ = 0;
    bool started_ = false;
    bool ended_ = false;
    bool complete_ = false;
};

// What a skin looks like: a sprite to draw, or a text label when it has none.
struct SkinLook {
    std::string sprite;
    std::string label;
};

// Scene settings:
//   "skins": ["red=Zintar/Sprites/CatRed"]   skin name = sprite resource path
//   "skinLabels": ["red=Red cat"]            skin name = text label (a skin may have both, or only one)
//   "animations": ["idle=1.2", "jump=0.8"]   animation name = duration in seconds
//   "skin": "red", "animation": "idle", "loop": true   what initialize() applies and starts on track 0
//   "timeScale": 1
class SkeletonPlayer final : public AnimatedComponent {
public:
    static constexpr std::string_view kTypeName = "SkeletonPlayer";
    // Tracks above this are refused.
    static constexpr int kMaxTracks = 16;

    using CompleteCallback = std::function<void(TrackEntry&)>;

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onCreate() override { initialize(false); }
    void onShow() override { joinAnimation(); }
    void onHide() override { leaveAnimation(); }
    void onDestroy() override { leaveAnimation(); }
    void advance(float dt) override;

    // Clears every track (no completions fire), applies the "skin" setting and starts the "animation" setting on
    // track 0. Without `overwrite` it does nothing once initialised.
    void initialize(bool overwrite);
    bool initialized() const { return initialized_; }

    // Skins and animations from code, next to those of the settings.
    void addSkin(std::string name, SkinLook look);
    void defineAnimation(std::string name, float duration);
    std::optional<float> animationDuration(std::string_view name) const;
    bool hasSkin(std::string_view name) const;

    // An unknown skin logs a warning and keeps the current one.
    bool setSkin(std::string_view name);
    const std::string& skin() const { return skin_; }
    // The current skin's sprite path, "" when it has none (or there is no skin).
    const std::string& skinSprite() const;
    // The current skin's label; its name when it has neither label nor sprite.
    const std::string& skinLabel() const;

    // Replaces what plays on `track` (its queue too) with `name`, starting now. nullptr and a warning for an
    // unknown animation or a track outside 0..kMaxTracks-1.
    std::shared_ptr<TrackEntry> setAnimation(int track, std::string_view name, bool loop);
    // Queues `name` on `track`: it starts `delay` seconds after the entry before it ends (a loop ends at the end
    // of its current cycle once something waits behind it); on an idle track, `delay` seconds from now.
    std::shared_ptr<TrackEntry> addAnimation(int track, std::string_view name, bool loop, float delay = 0.0f);
    void clearTrack(int track);
    void clearTracks();

    // The entry playing on `track` (a complete one stays until replaced), or nullptr.
    std::shared_ptr<TrackEntry> current(int track = 0) const;
    // Its animation name ("" when none) and its animation time.
    const std::string& currentAnimation(int track = 0) const;
    float animationTime(int track = 0) const;
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    // Called once per completing entry, after the entry's own callback.
    void setOnComplete(CompleteCallback callback) { onComplete_ = std::move(callback); }

    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

private:
    struct Track {
        std::shared_ptr<TrackEntry> current;
        std::deque<std::shared_ptr<TrackEntry>> queue;
    };

    void readSettings() const;
    std::shared_ptr<TrackEntry> makeEntry(int track, std::string_view name, bool loop, const char* call);
    void advanceTrack(std::size_t index, float dt);
    void complete(const std::shared_ptr<TrackEntry>& entry);

    // Settings as written.
    std::vector<std::string> skinSettings_;
    std::vector<std::string> labelSettings_;
    std::vector<std::string> animationSettings_;
    std::string startSkin_;
    std::string startAnimation_;
    bool startLoop_ = true;
    float timeScale_ = 1.0f;

    mutable bool settingsPending_ = false;
    mutable std::map<std::string, SkinLook, std::less<>> skins_;
    mutable std::map<std::string, float, std::less<>> durations_;
    std::string skin_;
    std::vector<Track> tracks_;
    CompleteCallback onComplete_;
    bool initialized_ = false;
};

} // namespace platform

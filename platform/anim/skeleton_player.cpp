/*
 * Runs numbered tracks of timed animations, each with a current entry and a queue, and keeps the
 * name of the skin worn. It holds names, durations and clocks but moves no bones itself.
 * setAnimation() replaces a track's entry at once, addAnimation() queues one, and advance() spends
 * each update's time across entries and delays. Callbacks run in the middle of that and may change
 * the tracks, so advanceTrack() looks its track up again on each pass. Skins and durations from
 * the settings are read on first need, before code adds its own.
 */
#include "platform/anim/skeleton_player.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/anim/anim_text.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"

namespace platform {
namespace {

// Entries that may start and end on one track in one update: more means callbacks keep queueing empty animations.
constexpr int kMaxTransitionsPerUpdate = 64;

// Lives as long as the program, because functions here return a reference to it when there is
// nothing to name.
const std::string kNoText;

// Where a loop with something queued behind it stops: the end of the cycle it is in (now, at a boundary).
double cycleEnd(double time, float duration) {
    if (duration <= 0.0f) return time;
    double boundary = std::floor(time / duration) * duration;
    // With duration 2, a loop at time 3 stops at 4, and one exactly at 4 stops at once. Time 0 is
    // left out, so a loop that has not run yet still plays one whole cycle.
    if (time > 0.0 && time <= boundary) return time;
    return boundary + duration;
}

} // namespace

float TrackEntry::animationTime() const {
    if (duration_ <= 0.0f) return 0.0f;
    // time_ keeps growing over the loops: 5 s into a 2 s loop gives 1. An entry that does not loop
    // is held at its duration.
    if (loop_) return static_cast<float>(std::fmod(time_, static_cast<double>(duration_)));
    return static_cast<float>(std::min(time_, static_cast<double>(duration_)));
}

void SkeletonPlayer::settings(SettingsVisitor& s) {
    const auto skins = skinSettings_, labels = labelSettings_, animations = animationSettings_;
    s("skins", skinSettings_);
    s("skinLabels", labelSettings_);
    s("animations", animationSettings_);
    s("skin", startSkin_);
    s("animation", startAnimation_);
    s("loop", startLoop_);
    s("timeScale", timeScale_);
    setTimeScale(timeScale_);
    // Only changed lists are read again: skins and animations added by code under the same names stay.
    if (skinSettings_ != skins || labelSettings_ != labels || animationSettings_ != animations) settingsPending_ = true;
}

void SkeletonPlayer::describe(nlohmann::json& node) const {
    // The skin worn now, over the "skin" setting it starts with.
    node["skin"] = skin_;
    auto tracks = nlohmann::json::array();
    for (const Track& t : tracks_) {
        if (t.current) {
            tracks.push_back({{"animation", t.current->animation()},
                              {"time", t.current->animationTime()},
                              {"loop", t.current->loop()},
                              {"queued", t.queue.size()}});
        } else {
            tracks.push_back({{"animation", ""}, {"queued", t.queue.size()}});
        }
    }
    node["tracks"] = std::move(tracks);
}

void SkeletonPlayer::readSettings() const {
    if (!settingsPending_) return;
    // Cleared before reading, so a bad entry is logged once per changed list and not on every
    // query.
    settingsPending_ = false;
    auto where = [this] { return object().path(); };
    for (const std::string& entry : skinSettings_) {
        auto kv = anim_text::splitNameValue(entry);
        if (!kv) {
            log::error("SkeletonPlayer on '{}': skin '{}' skipped, expected \"name=sprite path\"", where(), entry);
            continue;
        }
        // Sprites and labels come from separate lists and meet here by name; either list alone is
        // enough to create the skin.
        skins_[kv->first].sprite = kv->second;
    }
    for (const std::string& entry : labelSettings_) {
        auto kv = anim_text::splitNameValue(entry);
        if (!kv) {
            log::error("SkeletonPlayer on '{}': skin label '{}' skipped, expected \"name=label\"", where(), entry);
            continue;
        }
        skins_[kv->first].label = kv->second;
    }
    for (const std::string& entry : animationSettings_) {
        auto kv = anim_text::splitNameValue(entry);
        std::optional<float> seconds = kv ? anim_text::parseNumber(kv->second) : std::nullopt;
        if (!seconds || *seconds < 0.0f) {
            log::error("SkeletonPlayer on '{}': animation '{}' skipped, expected \"name=seconds\"", where(), entry);
            continue;
        }
        durations_[kv->first] = *seconds;
    }
}

void SkeletonPlayer::initialize(bool overwrite) {
    if (initialized_ && !overwrite) return;
    readSettings();
    initialized_ = true;
    // Entries are dropped without their completion callbacks. With `overwrite` this returns the
    // player to its starting skin and animation, losing whatever was playing or queued.
    tracks_.clear();
    skin_.clear();
    if (!startSkin_.empty()) setSkin(startSkin_);
    if (!startAnimation_.empty()) setAnimation(0, startAnimation_, startLoop_);
}

void SkeletonPlayer::addSkin(std::string name, SkinLook look) {
    readSettings();
    skins_[std::move(name)] = std::move(look);
}

void SkeletonPlayer::defineAnimation(std::string name, float duration) {
    // Pending settings are read first, so a duration defined in code replaces one of the same name
    // from the scene.
    readSettings();
    durations_[std::move(name)] = duration < 0.0f ? 0.0f : duration;
}

std::optional<float> SkeletonPlayer::animationDuration(std::string_view name) const {
    readSettings();
    auto it = durations_.find(name);
    if (it == durations_.end()) return std::nullopt;
    return it->second;
}

bool SkeletonPlayer::hasSkin(std::string_view name) const {
    readSettings();
    return skins_.find(name) != skins_.end();
}

bool SkeletonPlayer::setSkin(std::string_view name) {
    if (!hasSkin(name)) {
        log::warn("SkeletonPlayer on '{}': no skin '{}'", object().path(), name);
        return false;
    }
    skin_ = std::string(name);
    return true;
}

const std::string& SkeletonPlayer::skinSprite() const {
    auto it = skins_.find(skin_);
    return it == skins_.end() ? kNoText : it->second.sprite;
}

const std::string& SkeletonPlayer::skinLabel() const {
    auto it = skins_.find(skin_);
    if (it == skins_.end()) return kNoText;
    // Only a skin with neither label nor sprite shows its own name; one with just a sprite has an
    // empty label.
    if (!it->second.label.empty() || !it->second.sprite.empty()) return it->second.label;
    return skin_;
}

std::shared_ptr<TrackEntry> SkeletonPlayer::makeEntry(int track, std::string_view name, bool loop, const char* call) {
    // Checked before the casts to an unsigned type below, where a negative track would become a
    // huge index.
    if (track < 0 || track >= kMaxTracks) {
        log::warn("SkeletonPlayer on '{}': {} on track {} refused (tracks are 0..{})", object().path(), call, track,
                  kMaxTracks - 1);
        return nullptr;
    }
    auto duration = animationDuration(name);
    if (!duration) {
        log::warn("SkeletonPlayer on '{}': {}: no animation '{}'", object().path(), call, name);
        return nullptr;
    }
    auto entry = std::make_shared<TrackEntry>();
    entry->animation_ = std::string(name);
    entry->track_ = track;
    entry->duration_ = *duration;
    entry->loop_ = loop;
    // Asking for track 2 on an empty player creates tracks 0 to 2, the first two without an entry.
    // Growing may move the tracks, so references into tracks_ must be taken after this call.
    if (tracks_.size() <= static_cast<std::size_t>(track)) tracks_.resize(static_cast<std::size_t>(track) + 1);
    return entry;
}

std::shared_ptr<TrackEntry> SkeletonPlayer::setAnimation(int track, std::string_view name, bool loop) {
    auto entry = makeEntry(track, name, loop, "setAnimation");
    if (!entry) return nullptr;
    entry->started_ = true;
    Track& t = tracks_[static_cast<std::size_t>(track)];
    t.current = entry;
    // What was playing or queued is cut off without a completion callback.
    t.queue.clear();
    return entry;
}

std::shared_ptr<TrackEntry> SkeletonPlayer::addAnimation(int track, std::string_view name, bool loop, float delay) {
    auto entry = makeEntry(track, name, loop, "addAnimation");
    if (!entry) return nullptr;
    // The delay starts to run only when the current entry has ended, or at once on a track without
    // one. A negative, infinite or NaN delay counts as 0.
    entry->delay_ = std::isfinite(delay) && delay > 0.0f ? delay : 0.0f;
    entry->delayLeft_ = entry->delay_;
    tracks_[static_cast<std::size_t>(track)].queue.push_back(entry);
    return entry;
}

void SkeletonPlayer::clearTrack(int track) {
    // Empties the slot but keeps it, so the other tracks keep their numbers.
    if (track >= 0 && static_cast<std::size_t>(track) < tracks_.size()) tracks_[static_cast<std::size_t>(track)] = {};
}

void SkeletonPlayer::clearTracks() {
    tracks_.clear();
}

std::shared_ptr<TrackEntry> SkeletonPlayer::current(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<std::size_t>(track)].current;
}

const std::string& SkeletonPlayer::currentAnimation(int track) const {
    // The temporary shared_ptr is gone after this line; the pointer stays good because the track
    // still holds the entry.
    const TrackEntry* entry = current(track).get();
    return entry ? entry->animation() : kNoText;
}

float SkeletonPlayer::animationTime(int track) const {
    auto entry = current(track);
    return entry ? entry->animationTime() : 0.0f;
}

void SkeletonPlayer::advance(float dt) {
    const float scaled = dt * timeScale_;
    // Callbacks may add or clear tracks: the size is read again each time round.
    for (std::size_t i = 0; i < tracks_.size(); ++i) advanceTrack(i, scaled);
}

void SkeletonPlayer::advanceTrack(std::size_t index, float dt) {
    // Time of this update not yet spent. With 0.5 s, an entry 0.2 s from its end and a next one
    // delayed by 0.1 s, the first takes 0.2, the delay 0.1, and the next entry starts and moves on
    // by 0.2.
    double left = dt;
    for (int transitions = 0; transitions < kMaxTransitionsPerUpdate; ++transitions) {
        if (index >= tracks_.size()) return;
        // This copy keeps the entry alive while its callbacks run, even if they clear the track.
        std::shared_ptr<TrackEntry> entry = tracks_[index].current;
        if (entry && !entry->ended_) {
            const bool waiting = !tracks_[index].queue.empty();
            // Nothing is queued, so the loop takes all the time left and does not end.
            if (entry->loop_ && !waiting) {
                entry->time_ += left;
                return;
            }
            const double end = entry->loop_ ? cycleEnd(entry->time_, entry->duration_) : entry->duration_;
            if (entry->time_ + left < end) {
                entry->time_ += left;
                return;
            }
            left -= end - entry->time_;
            entry->time_ = end;
            // Set before complete(), so this entry is not finished twice. It stays current until
            // the next one starts, which lets the track go on showing its end.
            entry->ended_ = true;
            // A loop that gives way to the next entry is not complete.
            if (!entry->loop_) complete(entry);
            continue; // the callbacks may have changed this track
        }
        // No callback runs from here to the end of the pass, so holding a reference into the track
        // is fine.
        auto& queue = tracks_[index].queue;
        if (queue.empty()) return;
        std::shared_ptr<TrackEntry> next = queue.front();
        if (next->delayLeft_ > left) {
            next->delayLeft_ -= left;
            return;
        }
        left -= next->delayLeft_;
        next->delayLeft_ = 0.0;
        queue.pop_front();
        next->started_ = true;
        tracks_[index].current = std::move(next);
    }
    log::warn("SkeletonPlayer on '{}': track {} switched entries {} times in one update; the rest waits",
              object().path(), index, kMaxTransitionsPerUpdate);
}

void SkeletonPlayer::complete(const std::shared_ptr<TrackEntry>& entry) {
    // Set first, so both callbacks see the entry as complete. The entry's own callback runs before
    // the player's, and each is copied because it may replace itself while running.
    entry->complete_ = true;
    if (entry->onComplete) {
        TrackEntry::Callback callback = entry->onComplete;
        callback(*entry);
    }
    if (onComplete_) {
        CompleteCallback callback = onComplete_;
        callback(*entry);
    }
}

} // namespace platform

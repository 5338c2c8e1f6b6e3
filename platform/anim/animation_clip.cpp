/*
 * Turns a JSON description into a validated AnimationClip and samples it by time. fromJson checks
 * every field and gives up at the first bad one, so a clip is never half read; it also sorts each
 * track's keys, which sample relies on for its binary search. For playback, clipTime maps elapsed
 * seconds to a time inside the clip, and that time is what sample expects.
 */
#include "platform/anim/animation_clip.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"

namespace platform {
namespace {

using nlohmann::json;

std::optional<Vec3> readVec3(const json& v) {
    if (!v.is_array() || v.size() != 3) return std::nullopt;
    auto x = jsonToFloat(v[0]), y = jsonToFloat(v[1]), z = jsonToFloat(v[2]);
    if (!x || !y || !z) return std::nullopt;
    return Vec3{*x, *y, *z};
}

} // namespace

std::string_view propertyName(AnimProperty property) {
    switch (property) {
    case AnimProperty::Position: return "position";
    case AnimProperty::Rotation: return "rotation";
    case AnimProperty::Scale: return "scale";
    }
    // Reached only by a value outside the enumerators; it keeps the function returning a valid
    // name.
    return "position";
}

std::optional<AnimProperty> parseProperty(std::string_view name) {
    if (name == "position") return AnimProperty::Position;
    if (name == "rotation") return AnimProperty::Rotation;
    if (name == "scale") return AnimProperty::Scale;
    return std::nullopt;
}

Vec3 AnimTrack::sample(float time) const {
    if (keys.empty()) return {};
    // Finds the first key strictly later than the time, so a time equal to a key's counts that key
    // as the one before.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    const Keyframe& before = *(next - 1);
    // The divisor cannot be zero, since before.time <= time < next->time. With keys at 0 and 0.3
    // s, time 0.15 gives t = 0.5, halfway between the two values.
    float t = (time - before.time) / (next->time - before.time);
    return Vec3::lerpUnclamped(before.value, next->value, t);
}

float AnimationClip::clipTime(double elapsed) const {
    // A zero length must stop here, because fmod by zero gives NaN.
    if (length <= 0.0f || elapsed <= 0.0) return 0.0f;
    if (!loop) return static_cast<float>(std::min(elapsed, static_cast<double>(length)));
    // With length 1, elapsed 2.25 gives 0.25 and elapsed 1.0 gives 0, while a clip that does not
    // loop stays at 1.0. The remainder is taken in double, so long running times keep their
    // precision until the cast.
    return static_cast<float>(std::fmod(elapsed, static_cast<double>(length)));
}

std::optional<AnimationClip> AnimationClip::fromJson(const json& d, std::string_view source) {
    // Logs the reason with the source name and yields the empty optional, so each check can return
    // in one statement.
    auto bad = [source](const std::string& what) -> std::optional<AnimationClip> {
        log::error("animation clip '{}': {}", source, what);
        return std::nullopt;
    };
    if (!d.is_object()) return bad("expected an object with \"tracks\"");

    AnimationClip clip;
    bool hasLength = false;
    if (auto it = d.find("length"); it != d.end()) {
        std::optional<float> length = jsonToFloat(*it);
        if (!length || *length < 0.0f) return bad("\"length\" must be a number of seconds, 0 or more");
        clip.length = *length;
        hasLength = true;
    }
    if (auto it = d.find("loop"); it != d.end()) {
        if (!it->is_boolean()) return bad("\"loop\" must be true or false");
        clip.loop = it->get<bool>();
    }
    auto tracks = d.find("tracks");
    if (tracks == d.end() || !tracks->is_array()) return bad("\"tracks\" must be a list");

    // Latest key time across all tracks, not just the current one; it becomes the length when the
    // file gives none.
    float lastKey = 0.0f;
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        const json& t = (*tracks)[i];
        std::string where = "track " + std::to_string(i);
        if (!t.is_object()) return bad(where + ": expected an object");
        AnimTrack track;
        if (auto it = t.find("path"); it != t.end()) {
            if (!it->is_string()) return bad(where + ": \"path\" must be a text");
            track.path = it->get<std::string>();
        }
        auto property = t.find("property");
        if (property == t.end() || !property->is_string()) return bad(where + ": \"property\" must be a text");
        auto parsed = parseProperty(property->get<std::string>());
        if (!parsed) return bad(where + ": unknown property '" + property->get<std::string>() + "'");
        track.property = *parsed;

        auto keys = t.find("keys");
        // An empty list is refused here, so a parsed track always has a first and last key for
        // sample to hold.
        if (keys == t.end() || !keys->is_array() || keys->empty())
            return bad(where + ": \"keys\" must be a non-empty list");
        for (std::size_t k = 0; k < keys->size(); ++k) {
            const json& key = (*keys)[k];
            std::string at = where + " key " + std::to_string(k);
            if (!key.is_array() || key.size() != 2 || !key[0].is_number())
                return bad(at + ": expected [time, [x, y, z]]");
            std::optional<float> time = jsonToFloat(key[0]);
            auto value = readVec3(key[1]);
            if (!time || *time < 0.0f) return bad(at + ": time must be a number of seconds, 0 or more");
            if (!value) return bad(at + ": value must be [x, y, z] numbers within a float's range");
            track.keys.push_back({*time, *value});
            lastKey = std::max(lastKey, *time);
        }
        // Keys may be listed in any order. Stability keeps file order for equal times, which makes
        // a jump possible: of two keys at 0.5, the first ends the stretch before it and the second
        // applies from 0.5 on.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
        clip.tracks.push_back(std::move(track));
    }
    // A length given in the file wins even when it differs from the last key's time.
    if (!hasLength) clip.length = lastKey;
    return clip;
}

} // namespace platform

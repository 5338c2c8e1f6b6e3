// Keyframed clips of local position, rotation and scale, read from JSON and sampled by time.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace platform {

enum class AnimProperty { Position, Rotation, Scale };

struct Keyframe {
    float time = 0;
    Vec3 value;
};

// The keys of one property of one object, sorted by time.
struct AnimTrack {
    // Path from the animated object to the target ("" is the object itself, "Body/Eye" a descendant).
    std::string path;
    AnimProperty property = AnimProperty::Position;
    std::vector<Keyframe> keys;

    // Linear between the keys around `time`; the first or last key's value outside them.
    Vec3 sample(float time) const;
};

// A clip file:
//   {"length": 1.0, "loop": false,
//    "tracks": [{"path": "", "property": "scale",
//                "keys": [[0, [0, 0, 0]], [0.3, [1.2, 1.2, 1.2]], [0.5, [1, 1, 1]]]}]}
// "property" is "position", "rotation" (Euler degrees, interpolated per axis) or "scale"; each key is
// [time in seconds, [x, y, z]]. "length" defaults to the last key's time, "loop" to false, "path" to "".
struct AnimationClip {
    float length = 0;
    bool loop = false;
    std::vector<AnimTrack> tracks;

    // Where in the clip `elapsed` seconds after the start falls: wrapped when looping, else held at the end.
    float clipTime(double elapsed) const;

    // The clip described by `description`, or std::nullopt after an error line naming `source`.
    static std::optional<AnimationClip> fromJson(const nlohmann::json& description, std::string_view source);
};

std::string_view propertyName(AnimProperty property);
std::optional<AnimProperty> parseProperty(std::string_view name);

} // namespace platform

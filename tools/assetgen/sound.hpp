// Sound recipes read from data and the synthesiser that turns them into 16-bit mono samples.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/assetgen/result.hpp"

namespace platform::assetgen {

enum class SoundKind { Tone, Chime, Pop, Click, Noise, Sweep, Arpeggio, Coin, Explosion, Music };
enum class Wave { Sine, Square, Triangle, Saw };

// Times in seconds; `sustain` is a level in [0, 1]. The release ends at the clip's (or the note's) end.
struct Envelope {
    double attack = 0.005;
    double decay = 0.0;
    double sustain = 1.0;
    double release = 0.02;
};

struct SoundRecipe {
    std::string name;
    // Resource path without extension, e.g. "Zintar/Sound/shoot".
    std::string path;
    SoundKind kind = SoundKind::Tone;
    Wave wave = Wave::Sine;
    double frequency = 440.0;
    // Where sweeps and pops end; 0 picks the kind's own default.
    double endFrequency = 0.0;
    double duration = 0.2;
    // Peak level of the finished clip, in (0, 1].
    double volume = 0.7;
    Envelope envelope;
    // Arpeggio notes or the music melody, in Hz (0 is a rest), one per `noteDuration`.
    std::vector<double> notes;
    // Music only: bass notes, each held for `bassSteps` melody steps, cycling.
    std::vector<double> bass;
    int bassSteps = 4;
    double noteDuration = 0.1;
    std::uint32_t seed = 0;
};

std::optional<SoundKind> parseSoundKind(std::string_view name);
// "A4" = 440 Hz, "C#5", "Bb3"; std::nullopt for anything else.
std::optional<double> noteFrequency(std::string_view note);

// One clip object of the sounds file; `where` names it in the error.
Result<SoundRecipe> parseSoundRecipe(const nlohmann::json& clip, const std::string& where);
// The whole sounds file: {"clips": [...]}, names and paths unique.
Result<std::vector<SoundRecipe>> parseSoundList(std::string_view text, std::string_view fileName);

std::size_t sampleCount(double seconds, int sampleRate);
// Same recipe, same samples: noise comes from a generator seeded by the recipe.
std::vector<std::int16_t> synthesize(const SoundRecipe& recipe, int sampleRate);

} // namespace platform::assetgen

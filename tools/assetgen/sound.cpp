/*
 * Turns a JSON list of clips into checked recipes, and a recipe into 16-bit samples.
 * parseSoundList hands each clip to parseSoundRecipe and stops at the first error. synthesize
 * fills a buffer of doubles in a way that depends on the kind, shapes it with the envelope, scales
 * it to the wanted peak and only then rounds to integers. It relies on limits the parser enforces,
 * such as a positive duration and at least one note for the sequenced kinds. Oscillators, filter
 * and noise start afresh on each call, so clips do not affect one another.
 */
#include "tools/assetgen/sound.hpp"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>

#include "tools/assetgen/json_fields.hpp"
#include "tools/assetgen/resource_path.hpp"

namespace platform::assetgen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Seconds. Limits the clip, the envelope times and the summed length of the notes, and with them
// the size of the sample buffer.
constexpr double kMaxDuration = 60.0;
constexpr std::size_t kMaxNotes = 4096;

struct KindName {
    std::string_view name;
    SoundKind kind;
};
// Serves both the lookup in parseSoundKind and the list of known kinds in the error message. A new
// kind needs an entry here as well as a case in synthesize.
constexpr std::array kKindNames{
    KindName{"tone", SoundKind::Tone},
    KindName{"chime", SoundKind::Chime},
    KindName{"pop", SoundKind::Pop},
    KindName{"click", SoundKind::Click},
    KindName{"noise", SoundKind::Noise},
    KindName{"sweep", SoundKind::Sweep},
    KindName{"arpeggio", SoundKind::Arpeggio},
    KindName{"coin", SoundKind::Coin},
    KindName{"explosion", SoundKind::Explosion},
    KindName{"music", SoundKind::Music},
};

std::optional<Wave> parseWave(std::string_view name) {
    if (name == "sine") return Wave::Sine;
    if (name == "square") return Wave::Square;
    if (name == "triangle") return Wave::Triangle;
    if (name == "saw") return Wave::Saw;
    return std::nullopt;
}

// Deterministic on every platform, unlike the standard distributions.
class Noise {
public:
    // A state of zero would stay zero through every shift and xor below, so a zero seed is swapped
    // for a fixed nonzero one.
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The state runs from 1 to 4294967295, and the largest divides to exactly 2, so results
        // lie above -1 and reach up to 1.
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t state_;
};

// 32-bit FNV-1a. It supplies the default seed, so a clip keeps its noise from run to run while
// differently named clips usually differ. std::hash promises no fixed values across libraries.
std::uint32_t hashName(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

double waveAt(Wave wave, double phase) {
    // Phase is counted in cycles, not radians, and only its fraction matters: 2.25 and -0.75 both
    // become 0.25.
    double p = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine: return std::sin(kTwoPi * p);
    case Wave::Square: return p < 0.5 ? 1.0 : -1.0;
    case Wave::Triangle: return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    case Wave::Saw: return 2.0 * p - 1.0;
    }
    return 0.0;
}

// The envelope's level at `t` seconds into a sound lasting `length`.
double envelopeAt(const Envelope& e, double t, double length) {
    // Holds once attack and decay are over. With attack 0.01, decay 0.05 and sustain 0.8, the
    // level at 0.035 s is 1 - 0.2 * 0.025 / 0.05 = 0.9.
    double level = e.sustain;
    // A zero attack or decay makes its test false for times from 0 on, which also keeps the
    // division by zero from being reached.
    if (t < e.attack) {
        level = t / e.attack;
    } else if (t < e.attack + e.decay) {
        level = 1.0 - (1.0 - e.sustain) * (t - e.attack) / e.decay;
    }
    double left = length - t;
    // Multiplies the level and does not replace it, so a sound too short for all its stages still
    // fades out. With a release of 0.05 s and 0.01 s left, a fifth of the level remains.
    if (e.release > 0.0 && left < e.release) level *= std::max(0.0, left / e.release);
    return level;
}

// The values are attack, decay, sustain and release. For arpeggio and music they shape each note,
// for the other kinds the whole clip.
Envelope defaultEnvelope(SoundKind kind) {
    switch (kind) {
    case SoundKind::Tone: return {0.01, 0.05, 0.8, 0.05};
    case SoundKind::Arpeggio: return {0.005, 0.04, 0.6, 0.03};
    case SoundKind::Music: return {0.01, 0.08, 0.5, 0.06};
    case SoundKind::Click: return {0.0005, 0.0, 1.0, 0.004};
    default: return {0.003, 0.0, 1.0, 0.02};
    }
}

std::optional<double> readNote(const nlohmann::json& value) {
    if (value.is_number()) {
        double hz = value.get<double>();
        // Zero is let through as a rest, although it lies outside the audible range that other
        // numbers must keep to.
        if (hz == 0.0 || (hz >= 20.0 && hz <= 20000.0)) return hz;
        return std::nullopt;
    }
    if (value.is_string()) {
        auto text = value.get<std::string>();
        if (text == "-") return 0.0;
        return noteFrequency(text);
    }
    return std::nullopt;
}

// An empty list comes back both for an absent field and for a bad one; only the error recorded in
// `fields` tells them apart.
std::vector<double> readNotes(JsonFields& fields, std::string_view key) {
    std::vector<double> notes;
    const auto* list = fields.raw(key);
    if (!list) return notes;
    if (!list->is_array() || list->empty() || list->size() > kMaxNotes) {
        fields.fail(key, fmt::format("must be a list of 1 to {} notes", kMaxNotes));
        return notes;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto hz = readNote((*list)[i]);
        if (!hz) {
            fields.fail(key, fmt::format("entry {} is not a note (Hz in [20, 20000], \"A4\", \"C#5\" or \"-\")", i));
            // Drops the notes read so far, so that no partial list gets out. The entry number in
            // the message counts from 0.
            return {};
        }
        notes.push_back(*hz);
    }
    return notes;
}

// Accumulates phase so that frequency changes stay continuous.
class Oscillator {
public:
    Oscillator(Wave wave, int sampleRate) : wave_(wave), step_(1.0 / sampleRate) {}
    double next(double hz) {
        // The value is taken before the phase moves on, so the first sample is the wave at phase
        // 0.
        double v = waveAt(wave_, phase_);
        phase_ += hz * step_;
        // Keeps the phase small so that precision does not fade over a long clip. Subtracting the
        // floor also copes with steps of more than one cycle, such as 20000 Hz at 8000 samples per
        // second, which is 2.5.
        if (phase_ >= 1.0) phase_ -= std::floor(phase_);
        return v;
    }

private:
    Wave wave_;
    double step_;
    double phase_ = 0.0;
};

// One-pole low-pass filter.
class LowPass {
public:
    double next(double x, double cutoff, int sampleRate) {
        // The share of the gap to the input that is closed with each sample: about 0.13 for a 1000
        // Hz cutoff at 44100 samples per second. It is worked out on each call because Explosion
        // moves the cutoff all the time.
        double a = 1.0 - std::exp(-kTwoPi * cutoff / sampleRate);
        y_ += a * (x - y_);
        return y_;
    }

private:
    double y_ = 0.0;
};

// Adds notes one after another, each shaped by the envelope within its own slot.
void addNotes(std::vector<double>& out, const std::vector<double>& notes, double slot, std::size_t slotCount, Wave wave,
              const Envelope& envelope, double gain, int sampleRate) {
    // At least one sample, so that slots keep moving forward even at a very low sample rate.
    std::size_t slotSamples = std::max<std::size_t>(1, sampleCount(slot, sampleRate));
    for (std::size_t n = 0; n < slotCount; ++n) {
        // Wraps round when there are more slots than notes: three notes over five slots play 0, 1,
        // 2, 0, 1. The list must not be empty.
        double hz = notes[n % notes.size()];
        // A rest adds nothing but keeps its place, since each start is worked out from the slot
        // number.
        if (hz <= 0.0) continue;
        std::size_t begin = n * slotSamples;
        if (begin >= out.size()) break;
        // The last slot runs to the end of the buffer, which takes up rounding and any extra
        // length. Four notes of 0.1 s in a 1 s arpeggio leave the last one sounding from 0.3 s to
        // the end.
        std::size_t end = n + 1 == slotCount ? out.size() : std::min(out.size(), begin + slotSamples);
        double length = static_cast<double>(end - begin) / sampleRate;
        Oscillator osc(wave, sampleRate);
        for (std::size_t i = begin; i < end; ++i) {
            double t = static_cast<double>(i - begin) / sampleRate;
            // Adds to what is there, so that melody and bass can share one buffer.
            out[i] += gain * osc.next(hz) * envelopeAt(envelope, t, length);
        }
    }
}

} // namespace

std::optional<SoundKind> parseSoundKind(std::string_view name) {
    for (const auto& k : kKindNames)
        if (k.name == name) return k.kind;
    return std::nullopt;
}

std::optional<double> noteFrequency(std::string_view note) {
    if (note.size() < 2 || note.size() > 4) return std::nullopt;
    static constexpr std::array<int, 7> kSemitones{9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    char letter = note[0];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kSemitones[static_cast<std::size_t>(letter - 'A')];
    std::size_t i = 1;
    if (note[i] == '#') {
        ++semitone;
        ++i;
    } else if (note[i] == 'b') {
        --semitone;
        ++i;
    }
    // Exactly one digit must be left. The length is compared first, so that "A#" is refused before
    // a character past its end is read; "A10" fails on length too.
    if (i + 1 != note.size() || note[i] < '0' || note[i] > '9') return std::nullopt;
    int octave = note[i] - '0';
    // Semitones away from A4, which is 9 above C4. "C#5" gives 12 + 1 - 9 = 4, so about 554.4 Hz.
    // "Cb4" starts from semitone -1 and gives -10, which is the same pitch as B3.
    int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

Result<SoundRecipe> parseSoundRecipe(const nlohmann::json& clip, const std::string& where) {
    // Reading goes on after a failure, since the first error is the one kept; the result is
    // decided at the end. The ok() tests in between avoid judging values that were never read
    // properly.
    JsonFields f(clip, where);
    SoundRecipe r;
    r.name = f.requiredString("name");
    r.path = f.requiredString("path");
    if (f.ok()) {
        if (auto problem = resourcePathProblem(r.path)) f.fail("path", *problem);
    }
    auto kindName = f.requiredString("kind");
    if (f.ok()) {
        if (auto kind = parseSoundKind(kindName)) {
            r.kind = *kind;
        } else {
            std::string known;
            for (const auto& k : kKindNames) known += (known.empty() ? "" : ", ") + std::string(k.name);
            f.fail("kind", fmt::format("'{}' is unknown (known: {})", kindName, known));
        }
    }
    // The kind has to be settled before this, because the default wave depends on it.
    auto waveName = f.string("wave", r.kind == SoundKind::Coin ? "square" : "sine");
    if (auto wave = parseWave(waveName)) {
        r.wave = *wave;
    } else {
        f.fail("wave", fmt::format("'{}' is unknown (sine, square, triangle, saw)", waveName));
    }
    r.frequency = f.number("frequency", r.frequency, 20.0, 20000.0);
    r.endFrequency = f.number("endFrequency", 0.0, 0.0, 20000.0);
    r.volume = f.number("volume", r.volume, 0.001, 1.0);
    r.noteDuration = f.number("noteDuration", r.noteDuration, 0.005, 10.0);
    r.bassSteps = f.integer("bassSteps", r.bassSteps, 1, 1024);
    // A double holds each 32-bit integer exactly, and the range keeps the cast from overflowing.
    r.seed = static_cast<std::uint32_t>(f.number("seed", hashName(r.name), 0.0, 4294967295.0));

    bool sequenced = r.kind == SoundKind::Arpeggio || r.kind == SoundKind::Music;
    if (sequenced) {
        r.notes = readNotes(f, "notes");
        // A malformed list is empty too but has already recorded its error, so this speaks only of
        // an absent one.
        if (f.ok() && r.notes.empty()) f.fail("notes", "is missing");
        r.bass = readNotes(f, "bass");
        // Eight notes of 0.1 s last 0.8 s, and that becomes the duration unless one is given. A
        // longer one makes music repeat its melody and an arpeggio hold its last slot.
        double natural = static_cast<double>(r.notes.size()) * r.noteDuration;
        r.duration = f.number("duration", natural, 0.001, kMaxDuration);
        if (f.ok() && natural > kMaxDuration) f.fail("notes", fmt::format("last longer than {} s", kMaxDuration));
    } else {
        r.duration = f.requiredNumber("duration", 0.001, kMaxDuration);
        if (f.has("notes")) f.fail("notes", "only applies to arpeggio and music");
    }

    // The kind's defaults go in first, so an envelope that names only "release" keeps the other
    // three values.
    r.envelope = defaultEnvelope(r.kind);
    if (const auto* env = f.raw("envelope"); env && f.ok()) {
        JsonFields e(*env, where + " envelope");
        r.envelope.attack = e.number("attack", r.envelope.attack, 0.0, kMaxDuration);
        r.envelope.decay = e.number("decay", r.envelope.decay, 0.0, kMaxDuration);
        r.envelope.sustain = e.number("sustain", r.envelope.sustain, 0.0, 1.0);
        r.envelope.release = e.number("release", r.envelope.release, 0.0, kMaxDuration);
        // This reader has an error of its own that `f` knows nothing about, so it has to be
        // checked here.
        if (!e.ok()) return Result<SoundRecipe>::failure(e.error());
    }
    if (!f.ok()) return Result<SoundRecipe>::failure(f.error());
    return Result<SoundRecipe>::success(std::move(r));
}

Result<std::vector<SoundRecipe>> parseSoundList(std::string_view text, std::string_view fileName) {
    using R = Result<std::vector<SoundRecipe>>;
    std::string error;
    auto json = parseJson(text, fileName, error);
    if (!json) return R::failure(error);
    // The test with contains comes before the lookup, because operator[] on a json that is not
    // const would add a missing key.
    if (!json->is_object() || !json->contains("clips") || !(*json)["clips"].is_array())
        return R::failure(fmt::format("{}: expected an object with a \"clips\" list", fileName));
    std::vector<SoundRecipe> recipes;
    std::set<std::string> names, paths;
    const auto& clips = (*json)["clips"];
    for (std::size_t i = 0; i < clips.size(); ++i) {
        std::string where = fmt::format("{}: clip {}", fileName, i);
        // The clip is still unchecked here, so its name joins the message only if it really is a
        // string; get would throw otherwise.
        if (clips[i].is_object() && clips[i].contains("name") && clips[i]["name"].is_string())
            where += fmt::format(" (\"{}\")", clips[i]["name"].get<std::string>());
        auto recipe = parseSoundRecipe(clips[i], where);
        if (!recipe) return R::failure(recipe.error());
        if (!names.insert(recipe.value().name).second) return R::failure(where + ": the name is used twice");
        if (!paths.insert(recipe.value().path).second) return R::failure(where + ": the path is used twice");
        // Comes last because it empties the recipe, whose name and path the sets above still need.
        recipes.push_back(std::move(recipe).value());
    }
    return R::success(std::move(recipes));
}

std::size_t sampleCount(double seconds, int sampleRate) {
    // Rounds, because a product can land just under a whole number: 0.29 * 100 comes out slightly
    // below 29, and cutting it off would lose a sample.
    return static_cast<std::size_t>(std::llround(seconds * sampleRate));
}

std::vector<std::int16_t> synthesize(const SoundRecipe& r, int sampleRate) {
    const std::size_t count = sampleCount(r.duration, sampleRate);
    std::vector<double> out(count, 0.0);
    const double length = r.duration;
    const double sr = sampleRate;
    Noise noise(r.seed);
    Oscillator osc(r.wave, sampleRate);
    Oscillator sub(Wave::Sine, sampleRate);
    LowPass filter;

    switch (r.kind) {
    case SoundKind::Tone:
        for (std::size_t i = 0; i < count; ++i) out[i] = osc.next(r.frequency);
        break;
    case SoundKind::Sweep: {
        // An octave down unless the recipe names an end.
        double end = r.endFrequency > 0.0 ? r.endFrequency : r.frequency * 0.5;
        for (std::size_t i = 0; i < count; ++i) {
            double u = static_cast<double>(i) / sr / length;
            // Moves by equal ratios in equal times, which the ear hears as steady. From 880 to 220
            // Hz the midpoint is 440 Hz, not 550.
            out[i] = osc.next(r.frequency * std::pow(end / r.frequency, u));
        }
        break;
    }
    case SoundKind::Pop: {
        double end = r.endFrequency > 0.0 ? r.endFrequency : r.frequency * 0.35;
        for (std::size_t i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / sr;
            // Pitch falls quickly at first: from 400 Hz towards 140, it is near 236 Hz after a
            // quarter of the clip.
            double drop = std::exp(-t / (length * 0.25));
            out[i] = osc.next(end + (r.frequency - end) * drop) * std::exp(-t / (length * 0.35));
        }
        break;
    }
    case SoundKind::Click:
        for (std::size_t i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / sr;
            out[i] = (0.6 * osc.next(r.frequency) + 0.4 * noise.next()) * std::exp(-t / (length * 0.2));
        }
        break;
    case SoundKind::Noise: {
        // The frequency is the low-pass cutoff: high for hiss, low for thuds.
        for (std::size_t i = 0; i < count; ++i) out[i] = filter.next(noise.next(), r.frequency, sampleRate);
        break;
    }
    case SoundKind::Chime: {
        // Inharmonic partials of a struck bar, the higher ones dying faster.
        constexpr std::array<double, 4> kRatio{1.0, 2.76, 5.40, 8.93};
        constexpr std::array<double, 4> kGain{1.0, 0.5, 0.25, 0.12};
        std::array<double, 4> phase{};
        for (std::size_t i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / sr;
            double v = 0.0;
            for (std::size_t p = 0; p < kRatio.size(); ++p) {
                double hz = r.frequency * kRatio[p];
                // Leaves out partials close to or above half the sample rate, which would fold
                // back as false lower pitches. At 44100 the limit is 19845 Hz, so a 4000 Hz chime
                // keeps only its first two.
                if (hz >= sr * 0.45) continue;
                v += kGain[p] * std::sin(kTwoPi * phase[p]) * std::exp(-t * (1.0 + p) * 4.0 / length);
                phase[p] += hz / sr;
                phase[p] -= std::floor(phase[p]);
            }
            out[i] = v;
        }
        break;
    }
    case SoundKind::Coin: {
        // A short note, then a fourth above that rings out.
        double split = std::min(0.08, length * 0.3);
        double second = r.endFrequency > 0.0 ? r.endFrequency : r.frequency * 4.0 / 3.0;
        for (std::size_t i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / sr;
            double decay = t < split ? 1.0 : std::exp(-(t - split) * 5.0 / (length - split));
            // One oscillator plays both notes, so the phase runs on across the split and does not
            // jump.
            out[i] = osc.next(t < split ? r.frequency : second) * decay;
        }
        break;
    }
    case SoundKind::Explosion: {
        // Noise whose brightness falls away over a low rumble that sinks in pitch.
        for (std::size_t i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / sr;
            double fade = std::exp(-t * 4.0 / length);
            // The square makes brightness fall faster than loudness: the cutoff starts at 4200 Hz
            // and is near 273 Hz halfway through.
            double cutoff = 200.0 + 4000.0 * fade * fade;
            double rumble = sub.next(r.frequency * (0.5 + 0.5 * fade));
            out[i] = (filter.next(noise.next(), cutoff, sampleRate) * 2.5 + 0.6 * rumble) * fade;
        }
        break;
    }
    case SoundKind::Arpeggio:
        addNotes(out, r.notes, r.noteDuration, r.notes.size(), r.wave, r.envelope, 1.0, sampleRate);
        break;
    case SoundKind::Music: {
        // Counted from the clip's length, not the melody's: 8 s of 0.25 s notes is 32 steps, so 16
        // notes play twice.
        auto steps = static_cast<std::size_t>(std::llround(length / r.noteDuration));
        steps = std::max<std::size_t>(steps, 1);
        addNotes(out, r.notes, r.noteDuration, steps, r.wave, r.envelope, 0.6, sampleRate);
        if (!r.bass.empty()) {
            double bassSlot = r.noteDuration * r.bassSteps;
            auto bassCount = std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(length / bassSlot)));
            // The recipe's envelope shapes the melody only; the bass has this slower one.
            Envelope soft{0.04, 0.2, 0.6, 0.1};
            addNotes(out, r.bass, bassSlot, bassCount, Wave::Triangle, soft, 0.4, sampleRate);
        }
        break;
    }
    }

    // Sequenced kinds shaped each note already; the rest take the envelope over the whole clip.
    bool perNote = r.kind == SoundKind::Arpeggio || r.kind == SoundKind::Music;
    double peak = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!perNote) out[i] *= envelopeAt(r.envelope, static_cast<double>(i) / sr, length);
        // Measured after the envelope, so that `volume` is the peak of what is finally heard. The
        // gains used above therefore set only the balance between parts.
        peak = std::max(peak, std::abs(out[i]));
    }
    // A clip of nothing but rests has no peak, and a gain of zero avoids dividing by it. Otherwise
    // a peak of 1.6 and a volume of 0.8 give 0.5.
    double gain = peak > 0.0 ? r.volume / peak : 0.0;
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        double v = std::clamp(out[i] * gain, -1.0, 1.0);
        // Scaling by 32767 treats both signs alike and keeps 1.0 within 16 bits.
        samples[i] = static_cast<std::int16_t>(std::lround(v * 32767.0));
    }
    return samples;
}

} // namespace platform::assetgen

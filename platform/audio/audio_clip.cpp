/*
 * Works out a sound's length, rate and channel count from the bytes of a WAV or Ogg Vorbis file.
 * readInfo() chooses by the first four bytes: "OggS" goes to stb_vorbis, everything else to a walk
 * over the WAV chunks. Both paths either fill an AudioClipInfo or return no info and a reason, and
 * both reject a rate of zero before dividing by it.
 */
#include "platform/audio/audio_clip.hpp"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <array>
#include <limits>
#include <sstream>

namespace platform {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Assembled byte by byte, so the result doesn't depend on the machine's byte order or on
// alignment.
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

AudioClip::InfoResult failure(std::string error) {
    return {std::nullopt, std::move(error)};
}

// Walks the RIFF chunks up to "data"; only the headers are read, so long music files cost nothing.
AudioClip::InfoResult readWav(std::istream& in, std::uint64_t size) {
    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size())) return failure("too short for a WAV header");
    if (std::string_view(reinterpret_cast<char*>(riff.data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<char*>(riff.data() + 8), 4) != "WAVE")
        return failure("not a RIFF/WAVE file");

    std::optional<AudioClipInfo> format;
    std::uint16_t blockAlign = 0;
    // Offsets are 64 bits wide, so adding a 32-bit chunk size near its limit doesn't wrap around
    // and send the walk backwards.
    std::uint64_t offset = riff.size();
    while (offset + 8 <= size) {
        std::array<unsigned char, 8> header{};
        in.seekg(static_cast<std::streamoff>(offset));
        if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) break;
        std::string_view id(reinterpret_cast<char*>(header.data()), 4);
        std::uint64_t chunkSize = le32(header.data() + 4);
        std::uint64_t body = offset + 8;
        if (id == "fmt ") {
            std::array<unsigned char, 16> fmt{};
            // Only the first 16 bytes are read; a longer fmt chunk is fine, because the next seek
            // goes by the chunk's stated size.
            if (chunkSize < fmt.size() || !in.read(reinterpret_cast<char*>(fmt.data()), fmt.size()))
                return failure("short fmt chunk");
            std::uint16_t tag = le16(fmt.data());
            if (tag != kFormatPcm && tag != kFormatFloat && tag != kFormatExtensible)
                return failure("unsupported WAV encoding " + std::to_string(tag));
            AudioClipInfo info;
            info.channels = le16(fmt.data() + 2);
            info.sampleRate = static_cast<int>(le32(fmt.data() + 4));
            blockAlign = le16(fmt.data() + 12);
            if (info.channels == 0 || info.sampleRate <= 0 || blockAlign == 0)
                return failure("WAV format has no channels, rate or frame size");
            format = info;
        } else if (id == "data") {
            if (!format) return failure("WAV data before its fmt chunk");
            // Streamed or cut-off files claim more than they hold: count what is there.
            std::uint64_t bytes = std::min(chunkSize, size - body);
            // The loop condition keeps body within size, so the subtraction above can't wrap. With
            // 4-byte frames, 176400 bytes make 44100 frames, which last 1 second at 44100 Hz; an
            // incomplete last frame is dropped by the division.
            format->frames = static_cast<std::int64_t>(bytes / blockAlign);
            format->lengthSeconds = static_cast<double>(format->frames) / format->sampleRate;
            return {format, {}};
        }
        // A 5-byte chunk at offset 12 has its body at 20, and the next header is at 20 + 5 + 1 =
        // 26.
        offset = body + chunkSize + (chunkSize & 1); // chunks are padded to even sizes
    }
    return failure(format ? "WAV has no data chunk" : "WAV has no fmt chunk");
}

AudioClip::InfoResult readOgg(std::string_view bytes) {
    // stb_vorbis takes the length as an int, so a larger size must be turned away before the cast.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return failure("too large");
    int error = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &error, nullptr);
    if (!vorbis) return failure("not a readable Ogg Vorbis stream (error " + std::to_string(error) + ")");
    stb_vorbis_info vi = stb_vorbis_get_info(vorbis);
    AudioClipInfo info;
    info.sampleRate = static_cast<int>(vi.sample_rate);
    info.channels = vi.channels;
    info.frames = stb_vorbis_stream_length_in_samples(vorbis);
    stb_vorbis_close(vorbis);
    if (info.sampleRate <= 0 || info.channels <= 0) return failure("Ogg stream has no rate or channels");
    info.lengthSeconds = static_cast<double>(info.frames) / info.sampleRate;
    return {info, {}};
}

} // namespace

AudioClip::InfoResult AudioClip::readWavInfo(std::string_view bytes) {
    std::istringstream in{std::string(bytes)};
    return readWav(in, bytes.size());
}

AudioClip::InfoResult AudioClip::readInfo(std::string_view bytes) {
    // substr() gives what there is for fewer than four bytes, so empty input reaches the WAV
    // reader and is reported as too short.
    if (bytes.substr(0, 4) == "OggS") return readOgg(bytes);
    return readWavInfo(bytes);
}

} // namespace platform

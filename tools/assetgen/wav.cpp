/*
 * Builds the whole file in one memory buffer by appending fields in file order, so every size is
 * computed before the samples go in.
 */
#include "tools/assetgen/wav.hpp"

#include <string_view>

namespace platform::assetgen {

namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Lowest byte first, whatever the host's byte order: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putTag(std::vector<std::uint8_t>& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

} // namespace

std::vector<std::uint8_t> encodeWav(std::span<const std::int16_t> samples, int sampleRate) {
    constexpr std::uint16_t kChannels = 1;
    constexpr std::uint16_t kBits = 16;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
    std::vector<std::uint8_t> out;
    out.reserve(kWavHeaderSize + dataBytes);
    putTag(out, "RIFF");
    // Counts what follows this field: the 44-byte header less the 8 bytes of tag and size. 100
    // samples give 236.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, kChannels);
    put32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 44100 * 1 * 16 / 8 = 88200.
    put32(out, static_cast<std::uint32_t>(sampleRate) * kChannels * kBits / 8);
    put16(out, kChannels * kBits / 8);
    put16(out, kBits);
    putTag(out, "data");
    put32(out, dataBytes);
    // The cast keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
    for (auto s : samples) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

} // namespace platform::assetgen

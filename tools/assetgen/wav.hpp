// Encodes 16-bit mono PCM samples as a RIFF/WAVE file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform::assetgen {

inline constexpr int kSampleRate = 44100;
inline constexpr std::size_t kWavHeaderSize = 44;

std::vector<std::uint8_t> encodeWav(std::span<const std::int16_t> samples, int sampleRate = kSampleRate);

} // namespace platform::assetgen

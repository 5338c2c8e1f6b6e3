// A sound loaded from the asset folders: its length and format, and the samples the back end plays.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct AudioClipInfo {
    double lengthSeconds = 0;
    int sampleRate = 0;
    int channels = 0;
    std::int64_t frames = 0;
};

class AudioClip {
public:
    // `samples` is whatever the back end decoded for playing (nothing for the null back end).
    AudioClip(std::string resourcePath, AudioClipInfo info, std::shared_ptr<void> samples = nullptr)
        : path_(std::move(resourcePath)), info_(info), samples_(std::move(samples)) {}

    const std::string& path() const { return path_; }
    double length() const { return info_.lengthSeconds; }
    const AudioClipInfo& info() const { return info_; }
    void* samples() const { return samples_.get(); }

    // Reads the length and format of a WAV or OGG file's bytes from its headers; the reason when it cannot.
    struct InfoResult {
        std::optional<AudioClipInfo> info;
        std::string error;
    };
    static InfoResult readInfo(std::string_view bytes);
    // The same for bytes known to be WAV.
    static InfoResult readWavInfo(std::string_view bytes);

private:
    std::string path_;
    AudioClipInfo info_;
    std::shared_ptr<void> samples_;
};

} // namespace platform

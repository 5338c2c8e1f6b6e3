// One sound description of the audio manager's table, the kinds its bulk operations select, and the table itself.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
class AudioClip;
}

namespace pomeru {

// Which sources a bulk operation touches.
enum class PomeruSDK_AudioType { All = 0, Sound = 1, Mus = 2 };

struct PomeruSDK_musInfo {
    // The entry's own volume factor; a source plays at vol × the master volume.
    float vol = 1;
    bool isLoop = false;
    // Music obeys the music switch and never plays twice at once; the rest obeys the sound switch.
    bool isMus = false;
    // Empty until preloaded.
    std::shared_ptr<const platform::AudioClip> clip;
    // Playback position saved when a source of this name was last paused; 0 once stopped.
    float curPlayTime = 0;
    // Minimum seconds between two starts; 0: no limit.
    float intervalTime = 0;
    bool isBgTakeTurns = false;
    // Bundle holding the clip; empty: the clip is a resource.
    std::string ABName;
    bool isAsyn = false;
    // Resource folder preloading reads from; "": the game's folder.
    std::string dirName;

    PomeruSDK_musInfo() = default;
    PomeruSDK_musInfo(float vol, bool isLoop, bool isMus, float intervalTime,
                      std::shared_ptr<const platform::AudioClip> clip = nullptr, std::string ABName = "",
                      bool isAsyn = false, std::string dirName = "")
        : vol(vol), isLoop(isLoop), isMus(isMus), clip(std::move(clip)), intervalTime(intervalTime),
          ABName(std::move(ABName)), isAsyn(isAsyn), dirName(std::move(dirName)) {}
    PomeruSDK_musInfo(bool isMus, bool isLoop, std::string dirName)
        : isLoop(isLoop), isMus(isMus), dirName(std::move(dirName)) {}
    // A background track played in turn.
    PomeruSDK_musInfo(float vol, std::string ABName, bool isAsyn)
        : vol(vol), isMus(true), isBgTakeTurns(true), ABName(std::move(ABName)), isAsyn(isAsyn) {}
};

// The sound table: names (which are also the clips' own names) in the order they were added.
class PomeruSDK_AudioTable {
public:
    using Entry = std::pair<std::string, PomeruSDK_musInfo>;

    // Adds `name`, or replaces its description where it stands.
    void Add(std::string_view name, PomeruSDK_musInfo info) {
        if (PomeruSDK_musInfo* existing = Find(name)) {
            *existing = std::move(info);
            return;
        }
        entries_.emplace_back(std::string(name), std::move(info));
    }
    PomeruSDK_musInfo* Find(std::string_view name) {
        for (auto& [key, info] : entries_)
            if (key == name) return &info;
        return nullptr;
    }
    const PomeruSDK_musInfo* Find(std::string_view name) const {
        return const_cast<PomeruSDK_AudioTable*>(this)->Find(name);
    }
    bool ContainsKey(std::string_view name) const { return Find(name) != nullptr; }
    std::size_t Count() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

} // namespace pomeru

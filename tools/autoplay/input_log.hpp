// Record and replay of a run's input: the seed, the starting store and every input event with its frame (JSON lines).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/engine_system.hpp"

namespace platform {
class KeyValueStore;
class MemoryStore;
class World;
} // namespace platform

namespace zintar::autoplay {

// The first line of a record: what the run started from.
struct RecordHeader {
    std::uint64_t seed = 0;
    // Null when the run started on a fresh store; else every stored value: {"int": {...}, "float": {...},
    // "string": {...}}.
    nlohmann::json store;
    // The wall clock at the start, in Unix milliseconds (it then follows game time).
    std::int64_t clockMs = 0;
    std::string language;
    std::string scene;
    float frameTime = 1.0f / 60.0f;
};

// Every value of a store file, read as the file stands (nothing is changed); std::nullopt when there is no file or
// it cannot be read, an empty object when it holds nothing.
std::optional<nlohmann::json> readStoreFile(const std::filesystem::path& file);
// A store in memory holding the values of `dump` (readStoreFile's form).
std::unique_ptr<platform::MemoryStore> storeFromDump(const nlohmann::json& dump);
// What a replay must end with: the saved board and the balances (the wallet and the four prop counts).
nlohmann::json endState(const platform::KeyValueStore& store);

// Writes the record: the header at once, then one line per frame that had input ({"f": frame, "e": [...]}, each
// event ["down"|"up"|"move", x, y], ["keydown"|"keyup", name], ["text", utf8] or ["scroll", dx, dy]) and a line
// for each frame whose length differs from the fixed frame time ({"f": frame, "dt": seconds}); finish() writes the
// last line ({"end": endState, "frames": count}). Placed just after the UI, it sees each frame's events as the UI
// took them, whoever injected them (the bot, the window, the driver).
class InputRecorder final : public platform::EngineSystem {
public:
    InputRecorder(platform::World& world, const std::filesystem::path& file, const RecordHeader& header);
    bool ok() const { return static_cast<bool>(out_); }
    int order() const override;
    const char* systemName() const override { return "InputRecorder"; }
    void onInput(float unscaledDelta) override;
    void finish(const platform::KeyValueStore& store);

private:
    platform::World& world_;
    std::ofstream out_;
    float frameTime_;
    bool finished_ = false;
};

// A record read back.
struct Record {
    RecordHeader header;
    // Frame -> its events and its length (when not the fixed one).
    std::map<std::int64_t, nlohmann::json> events;
    std::map<std::int64_t, float> frameLengths;
    std::int64_t frames = 0;
    // The end state the recorded run reached (null when the record was cut short).
    nlohmann::json end;
};
// std::nullopt after an error line when the file cannot be read or is not a record.
std::optional<Record> readRecord(const std::filesystem::path& file);

// Feeds a record's events into the world's input, each taken in the frame it was recorded in.
class InputReplayer final : public platform::EngineSystem {
public:
    InputReplayer(platform::World& world, const Record& record);
    int order() const override;
    const char* systemName() const override { return "InputReplayer"; }
    void onInput(float unscaledDelta) override;
    // Injects the events of `frame` (they are taken at that frame's input).
    void feed(std::int64_t frame);

private:
    platform::World& world_;
    const Record& record_;
};

} // namespace zintar::autoplay

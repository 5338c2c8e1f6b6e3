/*
 * Turns a run's input into a text log and back into input. InputRecorder writes the header when
 * constructed, adds lines during frames and closes with the end state; readRecord() parses that
 * into a Record, whose events InputReplayer injects one frame ahead. The store helpers carry the
 * starting values the same way, from a database file to JSON and on to a store in memory. Both
 * sides key everything by the world's frame count, so the numbering must stay the same in
 * recording and replay.
 */
#include "tools/autoplay/input_log.hpp"

#include <sqlite3.h>

#include "platform/core/log.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/memory_store.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/ui_system.hpp"
#include "tools/autoplay/autoplay_bot.hpp"

namespace zintar::autoplay {

using nlohmann::json;

namespace {
constexpr const char* kRecordFormat = "zintar-input-record";
constexpr const char* kBoardKey = "Zintar_GameData";
} // namespace

// Opens the database read-only, so a missing file is not created and an existing one is not
// altered. The dump has one section per value type, which keeps integers and floats apart for
// storeFromDump().
std::optional<json> readStoreFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return std::nullopt;
    sqlite3* raw = nullptr;
    const std::string uri = file.string();
    if (sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        sqlite3_close(raw);
        return std::nullopt;
    }
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT key, type, value FROM kv", -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    json dump = {{"int", json::object()}, {"float", json::object()}, {"string", json::object()}};
    while (sqlite3_step(statement) == SQLITE_ROW) {
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (!key) continue;
        // The type column picks the section: 0 integer, 1 float, 2 string. Rows with another type
        // are left out.
        switch (sqlite3_column_int(statement, 1)) {
        case 0: dump["int"][key] = sqlite3_column_int64(statement, 2); break;
        case 1: dump["float"][key] = sqlite3_column_double(statement, 2); break;
        case 2: {
            // The text is fetched before its byte count so that the count fits the UTF-8 form;
            // using the count keeps zero bytes inside a value.
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
            dump["string"][key] =
                std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 2)));
            break;
        }
        default: break;
        }
    }
    // Must come before `db` closes on return, because sqlite3_close refuses a connection that
    // still has open statements.
    sqlite3_finalize(statement);
    return dump;
}

// A dump that is not an object gives an empty store, and entries whose JSON type does not suit
// their section are skipped.
std::unique_ptr<platform::MemoryStore> storeFromDump(const json& dump) {
    auto store = std::make_unique<platform::MemoryStore>();
    if (!dump.is_object()) return store;
    auto section = [&](const char* name) -> const json& {
        // Static because the lambda returns a reference, which must stay valid after the call.
        static const json empty = json::object();
        auto it = dump.find(name);
        return it != dump.end() && it->is_object() ? *it : empty;
    };
    for (const auto& [key, value] : section("int").items()) {
        if (value.is_number_integer()) store->setInt(key, value.get<int>());
    }
    for (const auto& [key, value] : section("float").items()) {
        if (value.is_number()) store->setFloat(key, value.get<float>());
    }
    for (const auto& [key, value] : section("string").items()) {
        if (value.is_string()) store->setString(key, value.get<std::string>());
    }
    return store;
}

// Both the recorder's last line and the replay check use this, so the two sides compare like with
// like. A missing board becomes null, distinct from an empty string, while a missing balance reads
// as 0 and equals a stored zero.
json endState(const platform::KeyValueStore& store) {
    json state = {{kBoardKey, store.hasValue(kBoardKey, platform::StoredType::String) ? json(store.getString(kBoardKey))
                                                                                      : json(nullptr)}};
    for (const std::string& key : journalledKeys()) state[key] = store.getInt(key, 0);
    return state;
}

// Replaces an existing file. When it cannot be opened, ok() turns false and run() gives up before
// the game starts.
InputRecorder::InputRecorder(platform::World& world, const std::filesystem::path& file, const RecordHeader& header)
    : world_(world), out_(file, std::ios::trunc), frameTime_(header.frameTime) {
    if (!out_) {
        platform::log::error("record: '{}' cannot be written", file.string());
        return;
    }
    const json first = {{"format", kRecordFormat},      {"seed", header.seed},         {"store", header.store},
                        {"clockMs", header.clockMs},    {"language", header.language}, {"scene", header.scene},
                        {"frameTime", header.frameTime}};
    out_ << first.dump() << '\n';
}

int InputRecorder::order() const {
    return platform::system_order::kUi + 1;
}

void InputRecorder::onInput(float unscaledDelta) {
    if (!out_ || finished_) return;
    const std::int64_t frame = world_.clock().frameCount();
    // The comparison is exact on purpose: a replay gives unlisted frames the header's frame time,
    // so even a tiny difference needs its own line. This line is written whether or not the frame
    // had input.
    if (unscaledDelta != frameTime_) out_ << json{{"f", frame}, {"dt", unscaledDelta}}.dump() << '\n';
    auto* input = world_.service<platform::Input>();
    if (!input || input->frameEvents().empty()) return;
    json events = json::array();
    for (const platform::InputEvent& e : input->frameEvents()) {
        using platform::InputEventType;
        switch (e.type) {
        case InputEventType::PointerDown: events.push_back({"down", e.position.x, e.position.y}); break;
        case InputEventType::PointerUp: events.push_back({"up", e.position.x, e.position.y}); break;
        case InputEventType::PointerMove: events.push_back({"move", e.position.x, e.position.y}); break;
        case InputEventType::KeyDown: events.push_back({"keydown", e.text}); break;
        case InputEventType::KeyUp: events.push_back({"keyup", e.text}); break;
        case InputEventType::Text: events.push_back({"text", e.text}); break;
        case InputEventType::Scroll: events.push_back({"scroll", e.scroll.x, e.scroll.y}); break;
        }
    }
    out_ << json{{"f", frame}, {"e", events}}.dump() << '\n';
}

// Call it after the last frame. The flag makes a second call do nothing and keeps onInput() from
// writing behind the end line.
void InputRecorder::finish(const platform::KeyValueStore& store) {
    if (!out_ || finished_) return;
    finished_ = true;
    // The frame count lets a replay run on through trailing frames that had no input and so left
    // no line.
    out_ << json{{"end", endState(store)}, {"frames", world_.clock().frameCount()}}.dump() << '\n';
    out_.flush();
}

// Refuses the whole file at the first line it cannot use, rather than replaying part of it.
std::optional<Record> readRecord(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        platform::log::error("replay: '{}' cannot be opened", file.string());
        return std::nullopt;
    }
    Record record;
    std::string line;
    std::size_t number = 0;
    while (std::getline(in, line)) {
        // Blank lines count too, so the numbers in error messages match the file. The header must
        // stand on the very first line; further down it would be taken for a frame line and
        // refused.
        ++number;
        if (line.empty()) continue;
        // With exceptions off, a syntax error gives a discarded value, which is not an object
        // either, so the next check catches both cases.
        json value = json::parse(line, nullptr, false);
        if (!value.is_object()) {
            platform::log::error("replay: line {} of '{}' is not a JSON object", number, file.string());
            return std::nullopt;
        }
        if (number == 1) {
            if (value.value("format", "") != kRecordFormat) {
                platform::log::error("replay: '{}' is not an input record", file.string());
                return std::nullopt;
            }
            RecordHeader& h = record.header;
            h.seed = value.value("seed", std::uint64_t{0});
            h.store = value.value("store", json(nullptr));
            h.clockMs = value.value("clockMs", std::int64_t{0});
            h.language = value.value("language", "");
            h.scene = value.value("scene", "");
            h.frameTime = value.value("frameTime", 1.0f / 60.0f);
            continue;
        }
        if (value.contains("end")) {
            record.end = value["end"];
            record.frames = value.value("frames", std::int64_t{0});
            continue;
        }
        // The default of -1 makes a line without a frame number fail the check below.
        const std::int64_t frame = value.value("f", std::int64_t{-1});
        if (frame < 0) {
            platform::log::error("replay: line {} of '{}' has no frame", number, file.string());
            return std::nullopt;
        }
        // A frame can have two lines, one for its length and one for its events; the shared frame
        // number brings them together.
        if (value.contains("dt") && value["dt"].is_number()) record.frameLengths[frame] = value["dt"].get<float>();
        if (value.contains("e") && value["e"].is_array()) record.events[frame] = value["e"];
        // Stands in for the count when there is no end line: if the last lines are for frames 12
        // and 40, the replay runs 40 frames. An end line replaces it.
        record.frames = std::max(record.frames, frame);
    }
    if (number == 0) {
        platform::log::error("replay: '{}' is empty", file.string());
        return std::nullopt;
    }
    return record;
}

// Keeps only a reference, so the record must outlive the replayer; run() passes the one held by
// its request.
InputReplayer::InputReplayer(platform::World& world, const Record& record) : world_(world), record_(record) {}

// After the UI, so that injected events wait for the next frame instead of joining the one in
// progress.
int InputReplayer::order() const {
    return platform::system_order::kUi + 1;
}

void InputReplayer::onInput(float) {
    // During frame 9 this injects what was recorded under frame 10. The first frame has no earlier
    // one, so run() calls feed() for it after the start.
    feed(world_.clock().frameCount() + 1);
}

void InputReplayer::feed(std::int64_t frame) {
    auto it = record_.events.find(frame);
    auto* input = world_.service<platform::Input>();
    if (it == record_.events.end() || !input) return;
    for (const json& e : it->second) {
        // A malformed event is passed over and the rest of the frame still plays.
        if (!e.is_array() || e.empty() || !e[0].is_string()) continue;
        const std::string kind = e[0].get<std::string>();
        // A missing or mistyped coordinate becomes 0, and missing text becomes empty.
        auto number = [&](std::size_t i) { return e.size() > i && e[i].is_number() ? e[i].get<float>() : 0.0f; };
        auto text = [&](std::size_t i) { return e.size() > i && e[i].is_string() ? e[i].get<std::string>() : ""; };
        // Serves as the position for pointer events and as the amount for scrolling, since both
        // keep their two numbers in the same places.
        const platform::Vec2 at{number(1), number(2)};
        if (kind == "down")
            input->injectPointerDown(at);
        else if (kind == "up")
            input->injectPointerUp(at);
        else if (kind == "move")
            input->injectPointerMove(at);
        else if (kind == "keydown")
            input->injectKeyDown(text(1));
        else if (kind == "keyup")
            input->injectKeyUp(text(1));
        else if (kind == "text")
            input->injectText(text(1));
        else if (kind == "scroll")
            input->injectScroll(at);
    }
}

} // namespace zintar::autoplay

/*
 * Implements the driver commands that work on any scene: running frames, inspecting and changing
 * objects, reading and writing the store, pinning the clock and showing recent log lines. Each
 * handler reads its words from the DriverCall, acts through the call's context or world, and
 * returns a JSON object. Bad input is reported by throwing DriverError, which the script driver
 * turns into a failed answer. addBuiltinCommands at the end ties the handlers to their names and
 * usage lines.
 */
#include <cmath>

#include "platform/app/driver/script_driver.hpp"
#include "platform/app/driver/tree_json.hpp"
#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/key_value_store.hpp"

namespace platform {
namespace {

using nlohmann::json;

// Stops early once a quit is requested, so fewer than `count` frames may run; the callers still
// answer normally.
void runFrames(DriverCall& call, long long count) {
    DriverContext& context = call.context();
    for (long long i = 0; i < count && !context.quitRequested(); ++i) context.runFrame();
}

// The longest a frames or wait command may run: a script that waits longer than a day is a mistake, and the
// frame count it asks for must stay far from the integer limits.
constexpr double kMaxWaitSeconds = 24.0 * 60.0 * 60.0;

// The tiny subtraction absorbs division noise before rounding up: a quotient of 30.0000005 gives
// 30 frames, while 30.6 gives 31. Zero seconds gives zero frames.
long long framesIn(DriverCall& call, double seconds) {
    // Whole frames of the fixed frame time, rounding up.
    return static_cast<long long>(std::ceil(seconds / call.context().frameTime() - 1e-6));
}

json framesCommand(DriverCall& call) {
    int count = call.intWord(1, "frame count");
    if (count < 0) throw DriverError("frame count must not be negative");
    // The limit depends on the frame time: at 1/60 s it is 5184000 frames.
    const long long most = framesIn(call, kMaxWaitSeconds);
    if (count > most) throw DriverError(fmt::format("frame count must be at most {} (a day of frames)", most));
    runFrames(call, count);
    return call.frameAnswer();
}

json waitCommand(DriverCall& call) {
    // The upper bound also keeps the quotient in framesIn small enough to convert to an integer.
    double seconds = call.numberWord(1, "seconds", 0.0, kMaxWaitSeconds);
    runFrames(call, framesIn(call, seconds));
    return call.frameAnswer();
}

// The path is the rest of the line, so object names may contain spaces. A missing object throws,
// which lets callers use the reference without a check.
SceneObject& objectAt(DriverCall& call) {
    std::string path = call.restFrom(1, "object path");
    SceneObject* object = call.world().find(path);
    if (!object) throw DriverError("no object at '" + path + "'");
    return *object;
}

// show PATH, hide PATH: the object's own active flag.
json activeCommand(DriverCall& call, bool active) {
    objectAt(call).setActive(active);
    return json::object();
}

json destroyCommand(DriverCall& call) {
    SceneObject& object = objectAt(call);
    // Destruction can still be pending from an earlier command, with the object still found by its
    // path, so a repeated request is reported instead of passing silently.
    if (object.isDestroying()) throw DriverError("'" + object.path() + "' is already being destroyed");
    object.destroy();
    return json::object();
}

// The end of the year 9999, past which no calendar code is expected to work.
constexpr double kMaxUnixSeconds = 253402300799.0;

// clock set UNIX_SECONDS: pins the device's wall clock.
json clockCommand(DriverCall& call) {
    const std::string& action = call.word(1, "clock action (set)");
    if (action != "set") throw DriverError("clock action must be set, not '" + action + "'");
    double seconds = call.numberWord(2, "Unix seconds", 0.0, kMaxUnixSeconds);
    // Rounded to whole milliseconds, so 1.5 becomes 1500. The limit above keeps the product near
    // 2.5e14, well within 64 bits.
    call.world().require<Device>().pinWallClock(static_cast<std::int64_t>(std::llround(seconds * 1000.0)));
    return json::object();
}

// The answer's shape depends on the call: with a path, "tree" is the description of that one
// object; without, it is an array with one description per root, empty when the world has none.
json treeCommand(DriverCall& call) {
    World& world = call.world();
    if (call.has(1)) {
        std::string path = call.restFrom(1, "path");
        SceneObject* object = world.find(path);
        if (!object) throw DriverError("no object at '" + path + "'");
        return {{"tree", describeTree(*object)}};
    }
    json roots = json::array();
    for (auto* root : world.roots()) roots.push_back(describeTree(*root));
    return {{"tree", roots}};
}

// `index` is the word's position in the line, counted with the command itself as word 0.
StoredType storeType(DriverCall& call, std::size_t index) {
    const std::string& type = call.word(index, "type (int, float or string)");
    if (type == "int") return StoredType::Int;
    if (type == "float") return StoredType::Float;
    if (type == "string") return StoredType::String;
    throw DriverError("type must be int, float or string, not '" + type + "'");
}

// Asks for the key under the given type first, so an absent value is answered as null and cannot
// be mistaken for a stored 0 or an empty string.
json storedValue(KeyValueStore& store, const std::string& key, StoredType type) {
    if (!store.hasValue(key, type)) return nullptr;
    switch (type) {
    case StoredType::Int: return store.getInt(key);
    case StoredType::Float: return store.getFloat(key);
    case StoredType::String: return store.getString(key);
    }
    return nullptr;
}

// Works on the same store the game uses. Nothing is committed here; the application does that at
// the end of each frame and when it shuts down.
json storeCommand(DriverCall& call) {
    KeyValueStore& store = call.world().require<KeyValueStore>();
    const std::string& action = call.word(1, "store action (get, set or del)");
    if (action == "get") {
        const std::string& key = call.word(2, "key");
        return {{"value", storedValue(store, key, storeType(call, 3))}};
    }
    if (action == "set") {
        const std::string& key = call.word(2, "key");
        StoredType type = storeType(call, 3);
        // Only a string uses the whole rest of the line, spaces included; the numeric types parse
        // word 4 by itself.
        std::string value = call.restFrom(4, "value");
        switch (type) {
        case StoredType::Int: store.setInt(key, call.intWord(4, "value")); break;
        // Parsed as a double and narrowed to float, so digits beyond float precision are lost.
        case StoredType::Float: store.setFloat(key, static_cast<float>(call.numberWord(4, "value"))); break;
        case StoredType::String: store.setString(key, value); break;
        }
        return json::object();
    }
    if (action == "del") {
        store.deleteKey(call.word(2, "key"));
        return json::object();
    }
    throw DriverError("store action must be get, set or del, not '" + action + "'");
}

json logCommand(DriverCall& call) {
    int count = call.has(1) ? call.intWord(1, "line count") : 20;
    // Must come before the cast below, where -1 would turn into a huge unsigned count.
    if (count < 0) throw DriverError("line count must not be negative");
    json lines = json::array();
    for (const auto& line : log::recent(static_cast<std::size_t>(count))) {
        lines.push_back({{"level", std::string(log::levelName(line.level))}, {"text", line.text}});
    }
    return {{"lines", lines}};
}

// Only answers: ScriptDriver::execute recognises the name "quit" and sets its own flag before this
// runs.
json quitCommand(DriverCall& call) {
    return call.frameAnswer();
}

} // namespace

// The usage lines are more than help text: the driver builds each command's syntax from them and
// applies it before the handler runs. A handler that takes new words needs its usage line changed
// too.
void addBuiltinCommands(DriverCommands& driver) {
    driver.add("show", [](DriverCall& call) { return activeCommand(call, true); }, {"show PATH..."});
    driver.add("hide", [](DriverCall& call) { return activeCommand(call, false); }, {"hide PATH..."});
    driver.add("destroy", destroyCommand, {"destroy PATH..."});
    driver.add("clock", clockCommand, {"clock set UNIX_SECONDS"});
    driver.add("frames", framesCommand, {"frames N"});
    driver.add("wait", waitCommand, {"wait SECONDS"});
    driver.add("tree", treeCommand, {"tree [PATH...]"});
    driver.add("store", storeCommand,
               {"store get KEY int|float|string", "store set KEY int|float VALUE", "store set KEY string VALUE...",
                "store del KEY"});
    driver.add("log", logCommand, {"log [N]"});
    driver.add("quit", quitCommand, {"quit"});
}

} // namespace platform

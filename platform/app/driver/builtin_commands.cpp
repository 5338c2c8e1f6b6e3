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

void runFrames(DriverCall& call, long long count) {
    DriverContext& context = call.context();
    for (long long i = 0; i < count && !context.quitRequested(); ++i) context.runFrame();
}

json framesCommand(DriverCall& call) {
    int count = call.intWord(1, "frame count");
    if (count < 0) throw DriverError("frame count must not be negative");
    runFrames(call, count);
    return call.frameAnswer();
}

json waitCommand(DriverCall& call) {
    double seconds = call.numberWord(1, "seconds");
    if (seconds < 0) throw DriverError("seconds must not be negative");
    // Whole frames of the fixed frame time, rounding up.
    runFrames(call, static_cast<long long>(std::ceil(seconds / call.context().frameTime() - 1e-6)));
    return call.frameAnswer();
}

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
    if (object.isDestroying()) throw DriverError("'" + object.path() + "' is already being destroyed");
    object.destroy();
    return json::object();
}

// clock set UNIX_SECONDS: pins the device's wall clock.
json clockCommand(DriverCall& call) {
    const std::string& action = call.word(1, "clock action (set)");
    if (action != "set") throw DriverError("clock action must be set, not '" + action + "'");
    double seconds = call.numberWord(2, "Unix seconds");
    call.world().require<Device>().pinWallClock(static_cast<std::int64_t>(std::llround(seconds * 1000.0)));
    return json::object();
}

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

StoredType storeType(DriverCall& call, std::size_t index) {
    const std::string& type = call.word(index, "type (int, float or string)");
    if (type == "int") return StoredType::Int;
    if (type == "float") return StoredType::Float;
    if (type == "string") return StoredType::String;
    throw DriverError("type must be int, float or string, not '" + type + "'");
}

json storedValue(KeyValueStore& store, const std::string& key, StoredType type) {
    if (!store.hasValue(key, type)) return nullptr;
    switch (type) {
    case StoredType::Int: return store.getInt(key);
    case StoredType::Float: return store.getFloat(key);
    case StoredType::String: return store.getString(key);
    }
    return nullptr;
}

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
        std::string value = call.restFrom(4, "value");
        switch (type) {
        case StoredType::Int: store.setInt(key, call.intWord(4, "value")); break;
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
    if (count < 0) throw DriverError("line count must not be negative");
    json lines = json::array();
    for (const auto& line : log::recent(static_cast<std::size_t>(count))) {
        lines.push_back({{"level", std::string(log::levelName(line.level))}, {"text", line.text}});
    }
    return {{"lines", lines}};
}

json quitCommand(DriverCall& call) {
    return call.frameAnswer();
}

} // namespace

void addBuiltinCommands(DriverCommands& driver) {
    driver.add("show", [](DriverCall& call) { return activeCommand(call, true); });
    driver.add("hide", [](DriverCall& call) { return activeCommand(call, false); });
    driver.add("destroy", destroyCommand);
    driver.add("clock", clockCommand);
    driver.add("frames", framesCommand);
    driver.add("wait", waitCommand);
    driver.add("tree", treeCommand);
    driver.add("store", storeCommand);
    driver.add("log", logCommand);
    driver.add("quit", quitCommand);
}

} // namespace platform

#include <cmath>

#include "platform/app/application.hpp"
#include "platform/app/driver/script_driver.hpp"
#include "platform/app/driver/tree_json.hpp"
#include "platform/core/log.hpp"

namespace platform {
namespace {

using nlohmann::json;

json frameAnswer(Application& app) {
    return {{"frame", app.clock().frameCount()}, {"time", app.clock().time()}};
}

json framesCommand(DriverCall& call) {
    int count = call.intWord(1, "frame count");
    if (count < 0) throw DriverError("frame count must not be negative");
    Application& app = call.app();
    for (int i = 0; i < count && !app.quitRequested(); ++i) app.frame(app.options().frameTime);
    return frameAnswer(app);
}

json waitCommand(DriverCall& call) {
    double seconds = call.numberWord(1, "seconds");
    if (seconds < 0) throw DriverError("seconds must not be negative");
    Application& app = call.app();
    // Whole frames of the fixed frame time, rounding up.
    auto count = static_cast<long long>(std::ceil(seconds / app.options().frameTime - 1e-6));
    for (long long i = 0; i < count && !app.quitRequested(); ++i) app.frame(app.options().frameTime);
    return frameAnswer(app);
}

json treeCommand(DriverCall& call) {
    World& world = call.app().world();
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
    KeyValueStore& store = call.app().store();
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
    return frameAnswer(call.app());
}

} // namespace

void addBuiltinCommands(ScriptDriver& driver) {
    driver.add("frames", framesCommand);
    driver.add("wait", waitCommand);
    driver.add("tree", treeCommand);
    driver.add("store", storeCommand);
    driver.add("log", logCommand);
    driver.add("quit", quitCommand);
}

} // namespace platform

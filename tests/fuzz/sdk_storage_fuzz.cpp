// The SDK's typed storage reading what the store holds: the input as the key registry, then each registered key
// shown and repaired from text, and the input as an object kept as text and as a stored bool.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/memory_store.hpp"
#include "sdk/framework/PomeruSDK_StorageMgr.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace {

struct Progress {
    int level = 0;
    std::string name;
    std::vector<float> scores;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Progress, level, name, scores)

// Kept for the whole run and never torn down: the process ends with it.
struct Engine {
    platform::MemoryStore store;
    platform::World world;
    pomeru::SdkBinding sdk{world};
};
Engine* engine = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    engine = new Engine;
    engine->world.setService<platform::KeyValueStore>(&engine->store);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    pomeru::PomeruSDK_StorageMgr& storage = pomeru::PomeruSDK_StorageMgr::GetInstance();
    engine->store.deleteAll();
    engine->store.setString(pomeru::PomeruSDK_StorageMgr::kRegistryKey, text);
    const pomeru::PomeruSDK_KeyTable table = storage.GetAllKey();
    std::size_t shown = 0;
    for (const auto& [key, type] : table) {
        if (++shown > 8) break;
        (void)storage.GetValInBuriedPointInfo(type, key);
        storage.FixedKey(key, text.substr(0, 32));
    }
    engine->store.setString("Progress", text);
    (void)storage.GetObject("Progress", Progress{});
    engine->store.setString("Key_Sound", text);
    (void)storage.GetBool("Key_Sound", true);
    return 0;
}

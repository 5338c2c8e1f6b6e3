#include "board/Zintar_DataSaveAndLoad.hpp"

#include "board/Zintar_GameManager.hpp"
#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/key_value_store.hpp"

namespace zintar {

void Zintar_DataSaveAndLoad::JsonToObject() {
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) {
        log::error("JsonToObject: no game manager to build the board");
        return;
    }
    const std::string text = store().getString(kStoreKey);
    if (text.empty() || text == "[]") {
        manager->SetTargetIndexByNewGame(kFreshTargetIndex);
        return;
    }
    JsonParse parse = parseJson(text, kMessageJsonLimits);
    std::string problem = parse.error;
    std::optional<Zintar_GameData> data = parse ? readGameData(parse.value, &problem) : std::nullopt;
    if (!data) {
        log::error("JsonToObject: the saved board '{}' cannot be read ({}): starting a new board", kStoreKey, problem);
        manager->SetTargetIndexByNewGame(kFreshTargetIndex);
        return;
    }
    manager->CreateByData(*data);
}

void Zintar_DataSaveAndLoad::SaveGameData() {
    // Stand-in for the board save: the stored board is left as it is.
}

} // namespace zintar

// Records of the game's configuration file, read from JSON by member name with every problem named by its field.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace zintar {

// One reward of a chest: a name containing "Coin" means coins, else a prop ("Ball", "Magnet", "LaBa", "Bomb").
struct Zintar_RewardData {
    std::string name;
    int value = 0;
};

// One chest of the chest cycle; only the first reward is paid.
struct Zintar_BaoXiangData {
    int id = 0;
    std::vector<Zintar_RewardData> reward;
};

// One skin of the skin store.
struct Zintar_StoreDataItem {
    int id = 0;
    std::string name;
    // 1: owned from the start.
    int unlockType = 0;
    // Declared for the store's use; not read from the file.
    int weight = 0;
};

// The block look of one skin: texture names under "Zintar/Textures/" and colours as hex text.
struct Zintar_ModelDataItem {
    int id = 0;
    int skinId = 0;
    std::vector<std::string> model;
    std::vector<std::string> texture;
    std::vector<std::string> color;
};

// The whole configuration file.
struct Zintar_DataItem {
    // The number ladder, lowest rung first.
    std::vector<std::string> scoreData;
    std::vector<Zintar_ModelDataItem> modelData;
    std::vector<Zintar_StoreDataItem> storeData;
    std::vector<int> storePriceList;
    std::vector<Zintar_BaoXiangData> giftBox;
};

// One problem found while reading: the field's path ("modelData[2].color[0]") and what is wrong with it.
struct ConfigProblem {
    std::string field;
    std::string message;
};

// Reads the configuration by member name; keys the records do not declare are skipped. Every declared key
// (except `weight`) must be present with its JSON type; a missing or mistyped field, or a mistyped list element,
// keeps its default (an element is left out) and adds one problem.
Zintar_DataItem readDataItem(const nlohmann::json& root, std::vector<ConfigProblem>& problems);

} // namespace zintar

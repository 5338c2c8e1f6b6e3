// Builds configuration files in a folder of their own and loads them through a live model component.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "board/Zintar_GameManagerModel.hpp"
#include "platform/core/log.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/memory_store.hpp"
#include "sdk/framework/sdk_statics.hpp"
#include "support/temp_dir.hpp"

namespace board_test {

// A well-formed configuration: `rungs` ladder texts "r0", "r1", … and `colors` colours for skin 1.
inline nlohmann::json configJson(int rungs, int colors) {
    nlohmann::json ladder = nlohmann::json::array();
    for (int i = 0; i < rungs; ++i) ladder.push_back("r" + std::to_string(i));
    nlohmann::json palette = nlohmann::json::array();
    for (int i = 0; i < colors; ++i) palette.push_back(fmt::format("#{:02X}0000", i));
    return {
        {"scoreData", ladder},
        {"modelData",
         {{{"id", 1}, {"skinId", 1}, {"model", {"Block"}}, {"texture", nlohmann::json::array()}, {"color", palette}},
          {{"id", 2}, {"skinId", 2}, {"model", {"Block"}}, {"texture", {"t"}}, {"color", {"#00FF00"}}}}},
        {"storeData", {{{"id", 1}, {"name", "Classic"}, {"unlockType", 1}}}},
        {"storePriceList", {100, 200}},
        {"giftBox", {{{"id", 1}, {"reward", {{{"name", "Coin"}, {"value", 50}}}}}}},
    };
}

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_.setService<platform::Resources>(&resources_);
        world_.setService<platform::KeyValueStore>(&store_);
    }

    // Writes `text` as the configuration file and creates a model that reads it.
    zintar::Zintar_GameManagerModel& load(const std::string& text) {
        dir_.write("Zintar/Data/gameConfig.json", text);
        platform::log::clearRecent();
        return world_.createObject("GameManager").addComponent<zintar::Zintar_GameManagerModel>();
    }

    // Error lines written since the last load.
    static std::vector<std::string> errorLines() {
        std::vector<std::string> lines;
        for (const auto& line : platform::log::recent(64)) {
            if (line.level == platform::log::Level::Error) lines.push_back(line.text);
        }
        return lines;
    }

    testing_support::TempDir dir_;
    platform::Resources resources_{{dir_.path()}};
    platform::MemoryStore store_;
    // Before the world, so that the SDK's statics are reset after its objects are gone.
    pomeru::SdkBinding sdk_{world_};
    platform::World world_;
};

} // namespace board_test

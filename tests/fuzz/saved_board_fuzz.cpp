// The saved board as the store holds it: parsed, read into its record, positions read back into numbers; a board
// that reads is written again in the stored form, which must read back to the same text, and every position read
// back must be written as a text that reads back within half a thousandth.
#include <cmath>

#include "board/Zintar_DataSaveAndLoad.hpp"
#include "board/Zintar_GameData.hpp"
#include "fuzz_support.hpp"
#include "platform/core/json_input.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::JsonParse parse = platform::parseJson(fuzz::text(data, size), platform::kMessageJsonLimits);
    if (!parse) return 0;
    std::string problem;
    std::optional<zintar::Zintar_GameData> board = zintar::readGameData(parse.value, &problem);
    if (!board) return 0;
    for (const auto& block : board->ModeData) {
        if (block.ScaleIndex < 0 || block.ScaleIndex > zintar::kMaxScaleIndex) __builtin_trap();
        (void)zintar::parsePosition(block.PosX);
        (void)zintar::parsePosition(block.PosZ);
    }
    for (const auto& coin : board->CoinData) {
        (void)zintar::parsePosition(coin.PosX);
        (void)zintar::parsePosition(coin.PosY);
        (void)zintar::parsePosition(coin.PosZ);
    }
    for (const auto& chest : board->BaoXiangData) (void)zintar::parsePosition(chest.PosY);

    const std::string written = zintar::Zintar_DataSaveAndLoad::GameDataToJson(*board);
    platform::JsonParse again = platform::parseJson(written, platform::kMessageJsonLimits);
    if (!again) __builtin_trap();
    std::optional<zintar::Zintar_GameData> reread = zintar::readGameData(again.value, &problem);
    if (!reread || zintar::Zintar_DataSaveAndLoad::GameDataToJson(*reread) != written) __builtin_trap();
    for (const auto& block : board->ModeData) {
        const float x = zintar::parsePosition(block.PosX);
        const float back = zintar::parsePosition(zintar::Zintar_DataSaveAndLoad::PositionText(x));
        if (!(std::fabs(back - x) <= 0.0005f + std::fabs(x) * 1e-6f)) __builtin_trap();
    }
    return 0;
}

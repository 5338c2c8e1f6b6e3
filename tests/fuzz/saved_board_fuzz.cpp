// The saved board as the store holds it: parsed, read into its record, positions read back into numbers.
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
    return 0;
}

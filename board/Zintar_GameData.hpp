// The saved board as a record: target, chest cycle, cleared levels and the blocks, coins and chests on the board.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace zintar {

// A block: world position as decimal text, its number (a ladder text or "black"), scale index and kind.
struct Zintar_GameModelData {
    std::string PosX, PosY, PosZ;
    std::string Num;
    int ScaleIndex = 0;
    // 0: a block in the play area, 1: the block waiting at the shoot point.
    int Type = 0;
};

// A coin and the combo count that made it.
struct Zintar_GameCoinData {
    std::string PosX, PosY, PosZ;
    int LianJiCount = 0;
};

struct Zintar_GameBaoXiangData {
    std::string PosX, PosY, PosZ;
};

struct Zintar_GameData {
    int TargetIndex = 0;
    int BaoXiangIndex = 0;
    int TongGuanNum = 0;
    std::vector<Zintar_GameModelData> ModeData;
    std::vector<Zintar_GameCoinData> CoinData;
    std::vector<Zintar_GameBaoXiangData> BaoXiangData;
};

// The highest scale index a block has: the target's, at the top of the scale window.
inline constexpr int kMaxScaleIndex = 9;

// Reads a stored board by key name; std::nullopt when a key is missing, of the wrong type or out of its bounds,
// with `problem` (when given) naming the field ("'ModeData[2].ScaleIndex' the number 12 must be ...").
std::optional<Zintar_GameData> readGameData(const nlohmann::json& root, std::string* problem = nullptr);
// Position text back to a number; `fallback` (after an error line) for text that is not a finite number near the
// board.
float parsePosition(const std::string& text, float fallback = 0.0f);

} // namespace zintar

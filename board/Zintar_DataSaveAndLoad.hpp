// Saves the board to the store whenever a shoot block becomes ready, and restores it at start-up.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/Zintar_GameData.hpp"
#include "platform/scene/component.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

class Zintar_GameManager;

// Sits on the game manager's object. The stored board is one compact JSON object under "Zintar_GameData"; a stored
// value that cannot be rebuilt whole (not JSON, a list or field missing or out of its bounds, no shoot block or
// several, a target or block number off the ladder) is logged and replaced by a fresh start, and is overwritten by
// the next save. A position that is not a number near the board falls back to the centre.
class Zintar_DataSaveAndLoad : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_DataSaveAndLoad";
    // The store key of the saved board.
    static constexpr std::string_view kStoreKey = "Zintar_GameData";
    // The target a fresh board announces.
    static constexpr int kFreshTargetIndex = 4;

    // Reused by every save.
    std::vector<Zintar_GameModelData> modeDataList;
    std::vector<Zintar_GameCoinData> coinDataList;
    std::vector<Zintar_GameBaoXiangData> baoXiangDataList;

    // Writes the live board: the blocks in play, the waiting shoot block (last), the coins and chests on the board,
    // the target, the chest cycle and the cleared levels.
    void ObjectToJson();
    // Reads the stored board: none or "[]" starts fresh at ladder index 4, a valid one is rebuilt by the controller,
    // anything else is logged and starts fresh.
    void JsonToObject();

    // Coins and chests of the stored board: the live pick-ups under the play area `area`, in child order (the game
    // manager's RestoreCoin and RestoreBaoXiang put them back).
    void CollectCoinData(const SceneObject& area);
    void CollectBaoXiangData(const SceneObject& area);
    // A coin or chest still lying on the board: not destroyed this frame and not leaving after being collected.
    static bool IsLivePickUp(const SceneObject& pickUp);

    // Why `data` cannot be rebuilt with `manager`'s ladder, or std::nullopt when it can.
    static std::optional<std::string> ValidateGameData(const Zintar_GameData& data, Zintar_GameManager& manager);
    // The stored text of `data`: keys in their fixed order, no white space.
    static std::string GameDataToJson(const Zintar_GameData& data);
    // Decimal text of a coordinate: rounded to three places (midpoints to even), "." as the separator, no trailing
    // zeros ("1.5", "-12", "0.062").
    static std::string PositionText(float value);

private:
    void startFresh(Zintar_GameManager& manager);
};

} // namespace zintar

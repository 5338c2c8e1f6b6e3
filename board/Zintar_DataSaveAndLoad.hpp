// Saves the board to the store and restores it at start-up; for now it restores and starts fresh boards only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "board/Zintar_GameData.hpp"
#include "platform/scene/component.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// Sits on the game manager's object. Stand-in for the saved-board rule: saving is not written yet, so every
// start without a stored board shows the target screen, and a stored board (if any) is rebuilt.
class Zintar_DataSaveAndLoad : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_DataSaveAndLoad";
    // The store key of the saved board.
    static constexpr std::string_view kStoreKey = "Zintar_GameData";
    // The target a fresh board announces.
    static constexpr int kFreshTargetIndex = 4;

    // Reads the stored board: none, "[]" or unreadable text starts fresh at ladder index 4, else the controller
    // rebuilds it.
    void JsonToObject();
    // Stand-in for the board save: writes nothing yet.
    void SaveGameData();
    void ObjectToJson() { SaveGameData(); }
};

} // namespace zintar

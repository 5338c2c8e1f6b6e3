// The magnet at the centre of the play area; for now only the switch that the layouts turn off and on.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// Stand-in for the magnetism rule: keeps the on/off flag; the pull itself comes with that rule.
class Zintar_Magnetic : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_Magnetic";

    // The one magnet of the play scene, set when its object is created.
    static inline Zintar_Magnetic* Instance = nullptr;

    bool isMagnetci = true;

    void onCreate() override { Instance = this; }
    void onDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    bool IsMagnetci() const { return isMagnetci; }
    void SetIsMagnetci(bool on) { isMagnetci = on; }
};

} // namespace zintar

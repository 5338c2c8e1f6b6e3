// On every overlay screen: while it is open the magnet and merging are off and the game-over countdown waits
// (pauses nest: the countdown goes on when the last open overlay closes).
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

class Zintar_MergeAndMagneticCtrl : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_MergeAndMagneticCtrl";

    // Hiding the screen switches the magnet and merging back on.
    bool CanSet = true;

    void settings(SettingsVisitor& s) override { s("CanSet", CanSet); }
    void onShow() override;
    void onHide() override;

    void SetDisableState(bool bl) { CanSet = bl; }

private:
    // This screen's show paused the countdown in round `pauseRound_` and its hide has not resumed it yet.
    bool holdsPause_ = false;
    int pauseRound_ = 0;
};

} // namespace zintar

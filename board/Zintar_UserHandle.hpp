// The idle watch behind the pointing-finger hint; for now only its on/off flag and the time of the last touch.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// Stand-in for the idle hint: the flag and clock it keeps, without the finger (that comes with the shoot control).
class Zintar_UserHandle : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_UserHandle";

    // Idle seconds before the hint.
    float TimeOffset = 5;
    // Game time of the last touch.
    double lasterTime = 0;
    bool isOpenCheck = false;
    bool playAnima = true;

    void settings(SettingsVisitor& s) override { s("TimeOffset", TimeOffset); }

    bool IsOpenCheck() const { return isOpenCheck; }
    // Turning the watch on starts the idle time from now.
    void SetIsOpenCheck(bool open);
};

} // namespace zintar

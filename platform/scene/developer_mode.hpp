// Developer mode: whether cheat and test shortcuts are open (off unless the program was asked for it).
#pragma once

#include "platform/scene/world.hpp"

namespace platform {

// The world service that says whether developer tools are on; the application provides it.
struct DeveloperMode {
    bool enabled = false;
};

// Off in a world without the service.
inline bool developerModeOn(const World& world) {
    const DeveloperMode* mode = world.service<DeveloperMode>();
    return mode && mode->enabled;
}

} // namespace platform

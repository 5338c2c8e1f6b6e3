// Where the game's components load their data from: the running application's assets unless others are set.
#pragma once

#include "platform/resources/resources.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// The asset loader set by `setGameResources`, else the running application's; nullptr when there is neither.
Resources* gameResources();
// Makes game components read from `resources` (tests, tools); nullptr goes back to the application's.
void setGameResources(Resources* resources);

} // namespace zintar

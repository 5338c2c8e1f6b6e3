// The game's sound clips as the audio manager's table, and the start-up that hands it over.
#pragma once

#include "sdk/framework/PomeruSDK_musInfo.hpp"

namespace zintar {

// The game's 41 sound effects, in their order: non-looping, not music, volume 1 and no interval except "explosion"
// (0.5 s between starts), "coin_UIGet" (0.075 s) and "upgrade_tutorial_pop" (volume 0.3).
pomeru::PomeruSDK_AudioTable GameSoundTable();

// Names the game's resource folder "Zintar", clears the audio manager and gives it the table, without preloading and
// without starting music; a no-op (after an error line) while the SDK is bound to no world.
void InitGameAudio();

} // namespace zintar

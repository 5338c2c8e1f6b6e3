// Driver commands that work the UI the way a finger would: click, press, release, key, type.
#pragma once

namespace platform {

class ScriptDriver;

// click PATH, press PATH, release PATH: the pointer goes down and/or up at the centre of the object's rect,
// through the real hit test, and one frame runs; the answer names the object that took it
// ({"ok":true,"hit":"Canvas/Overlay/Blocker",...}), and fails when the path does not exist or nothing is hit
// (the tap still happened then: game code may react to a touch on the open screen).
// key NAME: a key press and release, then one frame. type TEXT: typed text (the rest of the line), then one frame.
// They need a UiSystem among the application's systems.
void addUiCommands(ScriptDriver& driver);

} // namespace platform

// Driver commands of the renderer: screenshots of the next frame and the last frame's draw figures.
#pragma once

namespace platform {

class ScriptDriver;

// screenshot FILE: draws one frame and writes it as PNG ({"file": absolute path}); refused when frames are not
// drawn (headless). render stats: the last frame's draw calls, instances, triangles and frame size.
void addRenderCommands(ScriptDriver& driver);

} // namespace platform

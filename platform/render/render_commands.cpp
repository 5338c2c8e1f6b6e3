/*
 * Implements the renderer's driver commands: one captures a frame to a file, the other reports
 * figures of the last frame. Both find the renderer through the call's world and report failure by
 * throwing DriverError. A screenshot is requested first and then a frame is run, so that the
 * request can be answered before the command replies.
 */
#include <filesystem>

#include "platform/render/renderer.hpp"
#include "platform/scene/driver_command.hpp"
#include "platform/scene/world.hpp"

namespace platform {
namespace {

using nlohmann::json;

Renderer& rendererOf(DriverCall& call) {
    Renderer* renderer = Renderer::of(call.world());
    if (!renderer) throw DriverError("the application has no renderer");
    return *renderer;
}

json screenshot(DriverCall& call) {
    Renderer& renderer = rendererOf(call);
    if (!renderer.drawsFrames()) throw DriverError("no frames are drawn headless");
    std::filesystem::path file = call.restFrom(1, "file");
    std::error_code error;
    // If the path cannot be made absolute, the one given is used as it stands.
    if (auto absolute = std::filesystem::absolute(file, error); !error) file = absolute;
    bool answered = false, written = false;
    // The callback writes to locals of this function by reference, which is why the answer is
    // awaited by running a frame here and not after returning.
    renderer.requestScreenshot(file, [&](bool ok) {
        answered = true;
        written = ok;
    });
    call.runFrame();
    // Two flags separate a request nobody answered from one answered with a failure.
    if (!answered) throw DriverError("no frame was drawn");
    if (!written) throw DriverError("the frame could not be written to '" + file.string() + "'");
    return {{"file", file.string()}};
}

json render(DriverCall& call) {
    const std::string& what = call.word(1, "what to show (stats)");
    if (what != "stats") throw DriverError("unknown render query '" + what + "' (stats)");
    Renderer& renderer = rendererOf(call);
    const FrameStats& stats = renderer.statsLastFrame();
    const Vec2 size = renderer.screenSize();
    // The frame number comes from the world's clock, not from the renderer's statistics.
    return {{"drawCalls", stats.drawCalls},
            {"instances", stats.instances},
            {"triangles", stats.triangles},
            {"drawsFrames", renderer.drawsFrames()},
            {"screenSize", json::array({size.x, size.y})},
            {"frame", call.world().clock().frameCount()}};
}

} // namespace

// screenshot FILE: draws one frame and writes it as PNG ({"file": absolute path}); refused when frames are not
// drawn (headless). render stats: the last frame's draw calls, instances, triangles and frame size.
void Renderer::addDriverCommands(DriverCommands& commands) {
    commands.add("screenshot", screenshot, {"screenshot FILE..."});
    commands.add("render", render, {"render stats"});
}

} // namespace platform

#include "platform/render/render_commands.hpp"

#include <filesystem>

#include "platform/app/application.hpp"
#include "platform/app/driver/script_driver.hpp"
#include "platform/render/renderer.hpp"

namespace platform {
namespace {

using nlohmann::json;

Renderer& rendererOf(DriverCall& call) {
    Renderer* renderer = Renderer::of(call.app().world());
    if (!renderer) throw DriverError("the application has no renderer");
    return *renderer;
}

json screenshot(DriverCall& call) {
    Renderer& renderer = rendererOf(call);
    if (!renderer.drawsFrames()) throw DriverError("no frames are drawn headless");
    std::filesystem::path file = call.restFrom(1, "file");
    std::error_code error;
    if (auto absolute = std::filesystem::absolute(file, error); !error) file = absolute;
    bool answered = false, written = false;
    renderer.requestScreenshot(file, [&](bool ok) {
        answered = true;
        written = ok;
    });
    Application& app = call.app();
    app.frame(app.options().frameTime);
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
    return {{"drawCalls", stats.drawCalls},
            {"instances", stats.instances},
            {"triangles", stats.triangles},
            {"drawsFrames", renderer.drawsFrames()},
            {"screenSize", json::array({size.x, size.y})},
            {"frame", call.app().clock().frameCount()}};
}

} // namespace

void addRenderCommands(ScriptDriver& driver) {
    driver.add("screenshot", screenshot);
    driver.add("render", render);
}

} // namespace platform

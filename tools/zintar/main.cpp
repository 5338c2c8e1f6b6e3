// The zintar program: parses the command line, sets up the engine and runs the game or a driver script.
#include <CLI/CLI.hpp>

#include <csignal>
#include <fstream>
#include <iostream>

#include "board/board_components.hpp"
#include "platform/anim/anim_components.hpp"
#include "platform/anim/animation_system.hpp"
#include "platform/app/application.hpp"
#include "platform/app/driver/script_driver.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "platform/host/host_commands.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/render_commands.hpp"
#include "platform/render/render_components.hpp"
#include "platform/storage/default_store_path.hpp"
#include "platform/ui/ui_commands.hpp"
#include "platform/ui/ui_components.hpp"
#include "platform/ui/ui_system.hpp"
#include "windowed_runner.hpp"

namespace {

volatile std::sig_atomic_t stopSignal = 0;
void onSignal(int) {
    stopSignal = 1;
}

// Stops the headless loop at the end of the frame when the user presses Ctrl-C.
class SignalWatch final : public platform::EngineSystem {
public:
    explicit SignalWatch(platform::Application& app) : app_(app) {}
    void onInput(float) override {
        if (stopSignal) app_.requestQuit(0);
    }

private:
    platform::Application& app_;
};

int runScript(platform::Application& app, platform::HostBridge& host, const std::string& script) {
    platform::ScriptDriver driver(app);
    platform::addBuiltinCommands(driver);
    platform::addHostCommands(driver, host);
    platform::addUiCommands(driver);
    platform::addRenderCommands(driver);
    if (script == "-") return driver.run(std::cin, std::cout);
    std::ifstream in(script);
    if (!in) {
        platform::log::error("script '{}' cannot be opened", script);
        std::cout << R"({"ok":false,"error":"script cannot be opened"})" << '\n';
        return 2;
    }
    return driver.run(in, std::cout);
}

} // namespace

int main(int argc, char** argv) {
    platform::AppOptions options;
    CLI::App cli{"Zintar: merge the numbered blocks."};
    cli.add_flag("--headless", options.headless, "Run without a window (null renderer and audio, fixed frame time)");
    std::uint64_t seed = 0;
    auto* seedOption = cli.add_option("--seed", seed, "Seed of the random source");
    std::string dataDir;
    auto* dataDirOption = cli.add_option("--data-dir", dataDir, "Folder of the store and the log file");
    cli.add_flag("--fresh", options.fresh, "Start with an empty store kept in memory (nothing is saved)");
    cli.add_option("--lang", options.language, "Language of the texts")->check(CLI::IsMember({"zh", "en"}));
    cli.add_option("--scene", options.scene, "Scene to start in")->capture_default_str();
    double seconds = 0;
    auto* secondsOption =
        cli.add_option("--seconds", seconds, "Run this many seconds, then exit 0")->check(CLI::NonNegativeNumber);
    std::string script;
    auto* scriptOption = cli.add_option("--script", script, "Driver script, one command a line ('-': standard input)");
    CLI11_PARSE(cli, argc, argv);

    if (*seedOption) options.seed = seed;
    if (*dataDirOption) options.dataDir = dataDir;
    if (*secondsOption) options.seconds = seconds;
    if (*scriptOption) options.script = script;

    std::filesystem::path logDir = options.dataDir.value_or(platform::defaultDataDir());
    platform::log::configure(
        {.toStderr = true, .file = options.fresh ? std::nullopt : std::optional(logDir / "zintar.log")});

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    platform::registerAudioComponents(platform::ComponentRegistry::global());
    platform::addAnimComponents(platform::ComponentRegistry::global());
    platform::registerUiComponents(platform::ComponentRegistry::global());
    platform::registerPhysicsComponents(platform::ComponentRegistry::global());
    platform::registerRenderComponents(platform::ComponentRegistry::global());
    zintar::registerBoardComponents(platform::ComponentRegistry::global());

    platform::Application app(options);
    app.addSystem(std::make_unique<SignalWatch>(app));
    platform::HostBridge& host = platform::installHostBridge(app);
    app.addSystem(std::make_unique<platform::UiSystem>(app.world()));
    app.addSystem(std::make_unique<platform::PhysicsWorld>(app.world()));
    bool windowed = zintar::installRenderer(app, !options.headless);
    app.addSystem(std::make_unique<platform::AnimationSystem>(app.world(), &app.resources()));
    app.addSystem(std::make_unique<platform::AudioSystem>(app.world(), &app.resources(),
                                                          options.headless ? platform::AudioOutput::Silent
                                                                           : platform::AudioOutput::Device));
    if (!app.start()) {
        platform::log::error("the game cannot start: scene '{}' did not load", options.scene);
        return 1;
    }
    if (options.script) return runScript(app, host, *options.script);
    if (windowed) return zintar::runWindowed(app, options.seconds);
    return app.runHeadless(options.seconds);
}

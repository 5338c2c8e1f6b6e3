// The zintar program: parses the command line, assembles the engine with the game and runs it or a driver script.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "platform/app/driver/script_driver.hpp"
#include "platform/app/engine_assembly.hpp"
#include "platform/app/windowed_runner.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/default_store_path.hpp"
#include "screens/game_assembly.hpp"
#include "tools/autoplay/autoplay_run.hpp"

namespace {

// Set by the handler and never cleared, so a signal that arrives before the first frame is still
// seen by SignalWatch once the loop runs.
volatile std::sig_atomic_t stopSignal = 0;
void onSignal(int) {
    stopSignal = 1;
}

// Stops the loop at the end of the frame when the user presses Ctrl-C.
class SignalWatch final : public platform::EngineSystem {
public:
    explicit SignalWatch(platform::Application& app) : app_(app) {}
    int order() const override { return platform::system_order::kExtra; }
    const char* systemName() const override { return "SignalWatch"; }
    void onInput(float) override {
        // Asks for exit code 0, so an interrupted run counts as a normal end.
        if (stopSignal) app_.requestQuit(0);
    }

private:
    // The application owns this system through addSystem, so the reference lasts as long as the
    // system is in use.
    platform::Application& app_;
};

// "1080x2400" as its width and height (each 16 to 8192 pixels).
std::optional<std::pair<int, int>> parseWindowSize(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    try {
        std::size_t used = 0;
        const int width = std::stoi(text.substr(0, x), &used);
        // stoi stops at the first character it cannot use, so used tells whether the whole part
        // was a number. In "1080x2400" x is 4 and used is 4; in "12px800" x is 3 but used is 2, so
        // the text is refused.
        if (used != x) return std::nullopt;
        const std::string rest = text.substr(x + 1);
        const int height = std::stoi(rest, &used);
        if (used != rest.size() || width < 16 || height < 16 || width > 8192 || height > 8192) return std::nullopt;
        return std::pair{width, height};
    } catch (const std::exception&) {
        // stoi throws when there is no number, as in "x2400", and when the number does not fit an
        // int.
        return std::nullopt;
    }
}

// Expects an application that has already started. The exit code is the driver's own, or 2 when
// the script file cannot be opened.
int runScript(platform::Application& app, const std::string& script) {
    platform::ScriptDriver driver(app);
    if (script == "-") return driver.run(std::cin, std::cout);
    std::ifstream in(script);
    if (!in) {
        platform::log::error("script '{}' cannot be opened", script);
        // The failure also goes to standard output as a JSON line, the stream the driver is given
        // for its output, so a program reading only that stream learns of it.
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
    cli.add_flag("--dev", options.developerTools, "Developer tools: cheat and test shortcuts (off by default)");
    cli.add_flag("--fresh", options.fresh, "Start with an empty store kept in memory (nothing is saved)");
    cli.add_option("--lang", options.language, "Language of the texts (default: the locale's)")
        ->check(CLI::IsMember({"zh", "en"}));
    cli.add_option("--scene", options.scene, "Scene to start in (default: the project's first scene)");
    double seconds = 0;
    auto* secondsOption =
        cli.add_option("--seconds", seconds, "Run this many seconds, then exit 0")->check(CLI::NonNegativeNumber);
    std::string script;
    auto* scriptOption = cli.add_option("--script", script, "Driver script, one command a line ('-': standard input)");
    double clock = 0;
    auto* clockOption = cli.add_option("--clock", clock, "Pin the wall clock at this Unix time (seconds)")
                            ->check(CLI::Range(0.0, 253402300799.0));
    cli.add_option("--fps", options.fps, "Windowed: frames a second at most (0: no cap; default 60)")
        ->check(CLI::Range(0, 1000));
    std::string windowSize;
    auto* windowOption =
        cli.add_option("--window", windowSize, "Windowed: the window's size in pixels, WxH")
            ->check([](const std::string& text) {
                return parseWindowSize(text) ? std::string() : std::string("expected WxH, e.g. 1080x2400");
            });
    std::string deployment;
    auto* deploymentOption =
        cli.add_option("--deployment", deployment, "SDK deployment settings (default: the shipped PomeruSDK/Config)");
    std::string hostConfig;
    auto* hostConfigOption = cli.add_option(
        "--host-config", hostConfig, "Desktop host settings file (default: the shipped assets/host/desktop-host.json)");
    bool autoplay = false;
    cli.add_flag("--autoplay", autoplay, "The bot plays (60 s of game time unless --seconds) and prints its report");
    std::string reportFile;
    auto* reportOption = cli.add_option("--report", reportFile, "Also write the bot's report to this file");
    std::string recordFile;
    auto* recordOption =
        cli.add_option("--record", recordFile, "Write the seed, the starting store and every input event here");
    std::string replayFile;
    auto* replayOption =
        cli.add_option("--replay", replayFile, "Replay a record headless and check it ends in the same state");
    // excludes() looks the other options up by name, so this has to come after --autoplay,
    // --record and --script have been added.
    replayOption->excludes("--autoplay")->excludes("--record")->excludes("--script");
    recordOption->excludes("--script");
    CLI11_PARSE(cli, argc, argv);

    // An option tests true only if it was given on the command line. The fields are therefore set
    // for --seed 0 too, although 0 is also the local's starting value, and are left alone when the
    // option is absent.
    if (*seedOption) options.seed = seed;
    if (*dataDirOption) options.dataDir = dataDir;
    if (*secondsOption) options.seconds = seconds;
    if (*scriptOption) options.script = script;
    if (*clockOption) options.clock = clock;
    if (*hostConfigOption) options.hostConfig = hostConfig;
    // The dereference relies on the check attached to --window: it ran the same parser during
    // CLI11_PARSE, so a value that gets this far parses again.
    if (*windowOption) std::tie(options.windowWidth, options.windowHeight) = *parseWindowSize(windowSize);

    std::filesystem::path logDir = options.dataDir.value_or(platform::defaultDataDir());
    // Has to run before the first log line below. With --fresh there is no file, in keeping with a
    // run that saves nothing.
    platform::log::configure(
        {.toStderr = true, .file = options.fresh ? std::nullopt : std::optional(logDir / "zintar.log")});
    // Where to look afterwards: the same line on the terminal and at the top of the log.
    if (options.fresh) {
        platform::log::info("zintar: fresh run, nothing is saved and the log goes to the terminal only");
    } else {
        platform::log::info("zintar: log '{}', store '{}'", (logDir / "zintar.log").string(),
                            (logDir / platform::kStoreFileName).string());
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    // Stays empty without --deployment, which keeps "not given" apart from any path the user might
    // type.
    std::optional<std::filesystem::path> deploymentFile;
    if (*deploymentOption) deploymentFile = deployment;

    // Bot, record and replay runs are handled wholly in this block and return from it, so the
    // application assembled further down is used only for script and plain runs.
    if (autoplay || *recordOption || *replayOption) {
        zintar::autoplay::RunRequest request;
        request.app = options;
        request.deployment = deploymentFile;
        request.autoplay = autoplay;
        // No application exists here yet, so the Ctrl-C watch is handed over as a hook that
        // receives one.
        request.prepare = [](platform::Application& app) { app.addSystem(std::make_unique<SignalWatch>(app)); };
        if (*recordOption) request.record = recordFile;
        if (*replayOption) {
            request.replay = zintar::autoplay::readRecord(replayFile);
            // A record that cannot be read ends the program with 1 before anything is run.
            if (!request.replay) return 1;
        }
        const zintar::autoplay::RunResult result = zintar::autoplay::run(request);
        // Exit code 1 with no frames means the run ended before it played anything, so there is
        // nothing to report. A run that fails after some frames still prints its report.
        if (result.exitCode == 1 && result.frames == 0) return 1;
        if (autoplay) {
            const std::string text = zintar::autoplay::report(result).dump();
            std::cout << text << std::endl;
            if (*reportOption) {
                std::ofstream out(reportFile, std::ios::trunc);
                out << text << '\n';
                // A file that could not be opened leaves the stream failed as well, so this one
                // test after the write covers that case too.
                if (!out) {
                    platform::log::error("the report cannot be written to '{}'", reportFile);
                    return 1;
                }
            }
        }
        // Two separate questions: whether a comparison was made at all, and, in the dereference
        // below, how it turned out.
        if (result.replayMatched) {
            std::cout << nlohmann::json{{"replay", *result.replayMatched ? "same" : "different"},
                                        {"frames", result.frames},
                                        {"end", result.end}}
                             .dump()
                      << std::endl;
        }
        return result.exitCode;
    }
    auto app = platform::assembleApplication(options, zintar::gameParts(deploymentFile));
    // Added before start(), so the watch is in place when the first frame runs.
    app->addSystem(std::make_unique<SignalWatch>(*app));
    // start() has said why it cannot.
    if (!app->start()) return 1;
    // A script drives the application itself through ScriptDriver; only a run without one enters
    // the windowed loop.
    if (options.script) return runScript(*app, *options.script);
    return platform::runWindowed(*app, options.seconds);
}

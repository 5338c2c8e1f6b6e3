// Start-up, memory and self-play speed of the whole game.
//
// Each figure is taken in a process of its own (this program runs itself with --child NAME), so that the peak
// memory of one does not hide in another's:
//  - startup: wall time from assembling the engine to the end of the first frame of the play scene ("Zintar_Game",
//    headless, a fresh store) in which the player can act: the target screen's confirm button can be pressed, or a
//    ready shoot block waits. The median of 5 processes.
//  - headless: the bot plays 120 s of game time headless on a fresh store: simulated seconds per wall second, the
//    frame percentiles, the most blocks on the board, and the process's peak memory.
//  - windowed: the bot plays 20 s of game time in a window, at real pace, for the peak memory with the GLES renderer,
//    its textures and the font; needs a display (xvfb-run).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/Zintar_GameManager.hpp"
#include "platform/app/engine_assembly.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "screens/game_assembly.hpp"
#include "tools/autoplay/autoplay_run.hpp"

namespace {

int startupChild() {
    const auto start = std::chrono::steady_clock::now();
    platform::AppOptions options;
    options.headless = true;
    options.fresh = true;
    options.seed = 1;
    options.scene = "Zintar_Game";
    auto app = platform::assembleApplication(options, zintar::gameParts());
    if (!app->start()) return 1;
    for (int frame = 0; frame < 600; ++frame) {
        app->frame(options.frameTime);
        platform::SceneObject* confirm = app->world().find("Canvas/BG/TargetPanel/BG/ConfirmButton");
        zintar::Zintar_GameManager* manager = zintar::Zintar_GameManager::Instance;
        const bool playable =
            (confirm && confirm->activeInHierarchy()) || (manager && manager->canShoot && manager->ShootBlockReady());
        if (playable) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::printf("%.3f %d\n", ms, frame + 1);
            return 0;
        }
    }
    return 1;
}

int playChild(bool windowed) {
    zintar::autoplay::RunRequest request;
    request.app.headless = !windowed;
    request.app.fresh = true;
    request.app.seed = 1;
    request.app.fps = 0;
    request.app.seconds = windowed ? 20.0 : 120.0;
    const zintar::autoplay::RunResult r = zintar::autoplay::run(request);
    if (r.frames == 0) return 1;
    std::printf("%.3f %.3f %.1f %.1f %.1f %lld %lld\n", r.simSeconds, r.wallSeconds, r.frameUsP50, r.frameUsP99,
                r.peakRssMb, static_cast<long long>(r.tally.mostBlocks), static_cast<long long>(r.tally.shots));
    return 0;
}

// Runs this program with --child `name` and returns what it printed (empty when it failed).
std::string child(const char* self, const char* name) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        execl(self, self, "--child", name, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : std::string();
}

} // namespace

int main(int argc, char** argv) {
    platform::log::configure({.toStderr = false, .file = std::nullopt, .minimumLevel = platform::log::Level::Error});
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        if (std::strcmp(argv[2], "startup") == 0) return startupChild();
        if (std::strcmp(argv[2], "headless") == 0) return playChild(false);
        if (std::strcmp(argv[2], "windowed") == 0) return playChild(true);
        return 2;
    }

    std::vector<double> startups;
    int frames = 0;
    for (int i = 0; i < 5; ++i) {
        double ms = 0;
        const std::string out = child(argv[0], "startup");
        if (std::sscanf(out.c_str(), "%lf %d", &ms, &frames) == 2) startups.push_back(ms);
    }
    std::sort(startups.begin(), startups.end());
    if (startups.empty()) {
        std::printf("startup: the play scene did not become playable\n");
    } else {
        std::printf("startup to the first interactive play frame, headless: %.1f ms (median of %zu; %d frames)\n",
                    startups[startups.size() / 2], startups.size(), frames);
    }

    auto play = [&](const char* name) {
        const std::string out = child(argv[0], name);
        double sim = 0, wall = 0, p50 = 0, p99 = 0, rss = 0;
        long long blocks = 0, shots = 0;
        if (std::sscanf(out.c_str(), "%lf %lf %lf %lf %lf %lld %lld", &sim, &wall, &p50, &p99, &rss, &blocks, &shots) !=
            7) {
            std::printf("%s: did not run%s\n", name, std::strcmp(name, "windowed") == 0 ? " (no display?)" : "");
            return;
        }
        if (std::strcmp(name, "windowed") == 0) {
            // A window's frames follow real time: only the memory is a figure here.
            std::printf(
                "%s: %.0f s of play at the window's pace; peak memory %.1f MB; at most %lld blocks, %lld shots\n", name,
                sim, rss, blocks, shots);
            return;
        }
        std::printf("%s: %.0f s of play in %.2f s wall = %.0f sim s per wall s; frame p50 %.1f us, p99 %.1f us; "
                    "peak memory %.1f MB; at most %lld blocks, %lld shots\n",
                    name, sim, wall, sim / std::max(wall, 1e-9), p50, p99, rss, blocks, shots);
    };
    play("headless");
    play("windowed");
    return 0;
}

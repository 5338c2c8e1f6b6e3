// localservice: the maker's service stood in on this machine, for local play and manual tests.
#include <CLI/CLI.hpp>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <thread>

#include "tools/localservice/local_service.hpp"

namespace {
volatile std::sig_atomic_t stopRequested = 0;

// Only sets the flag, because stopping the server and joining its thread is not allowed inside a
// signal handler. The loop in main looks at the flag every 100 ms.
void onSignal(int) {
    stopRequested = 1;
}
} // namespace

int main(int argc, char** argv) {
    CLI::App app{"A stand-in for the maker's service on 127.0.0.1: canned answers for every endpoint the SDK uses"};
    int port = 8077;
    std::string answersFile;
    std::string journalFile;
    app.add_option("--port", port, "port to listen on (0: any free port)")->check(CLI::Range(0, 65535));
    app.add_option("--answers", answersFile,
                   "JSON file: per path, a list of {\"status\", \"json\" or \"text\"} served in turn, the last "
                   "repeating");
    app.add_option("--journal", journalFile, "file that gets one JSON line per request");
    // Returns from main on a bad option or --help, so the code below sees only a port within
    // range.
    CLI11_PARSE(app, argc, argv);

    localservice::AnswerTable answers;
    if (!answersFile.empty()) {
        std::string error;
        std::optional<localservice::AnswerTable> loaded = localservice::loadAnswers(answersFile, error);
        if (!loaded) {
            std::cerr << "localservice: answers file '" << answersFile << "': " << error << "\n";
            return 2;
        }
        answers = std::move(*loaded);
    }
    std::optional<std::filesystem::path> journal;
    if (!journalFile.empty()) {
        // Append mode creates a missing file and keeps earlier lines. Trying it here ends the
        // program with 2 before the port is opened.
        if (!std::ofstream(journalFile, std::ios::app)) {
            std::cerr << "localservice: journal file '" << journalFile << "' cannot be written\n";
            return 2;
        }
        journal = journalFile;
    }

    localservice::LocalService service(std::move(answers), journal);
    if (service.start(port) < 0) {
        std::cerr << "localservice: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    // Printed after start(), so with --port 0 it shows the port really chosen. std::endl flushes,
    // which lets a program reading through a pipe see the line at once.
    std::cout << "listening on " << service.baseUrl() << std::endl;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    service.stop();
    return 0;
}

// Lines of a driver script: split into words, checked against the usage of the command they name (every command
// the assembled game offers), then read word by word as commands read them. Nothing is run.
#include <map>
#include <memory>

#include "fuzz_support.hpp"
#include "platform/app/driver/script_driver.hpp"
#include "platform/app/engine_assembly.hpp"
#include "platform/host/scripted_host.hpp"
#include "platform/storage/memory_store.hpp"
#include "screens/game_assembly.hpp"

namespace {

// Keeps the usage of every command added.
struct Usages final : platform::DriverCommands {
    using DriverCommands::add;
    std::map<std::string, platform::DriverSyntax, std::less<>> syntax;
    void add(std::string name, platform::DriverCommand, std::vector<std::string> usage) override {
        syntax[std::move(name)] = platform::DriverSyntax(usage);
    }
};

// Kept for the whole run and never torn down: the process ends with it.
platform::Application* app = nullptr;
Usages usages;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    platform::AppOptions options;
    options.headless = true;
    options.scene = "Zintar_Game";
    options.assetRoots = {ZINTAR_ASSETS_DIR};
    platform::EngineParts parts = zintar::gameParts();
    parts.store = std::make_unique<platform::MemoryStore>();
    parts.host = std::make_unique<platform::ScriptedHost>();
    app = platform::assembleApplication(options, std::move(parts)).release();
    platform::addBuiltinCommands(usages);
    app->addDriverCommands(usages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view script = fuzz::text(data, size);
    while (!script.empty()) {
        const std::size_t end = script.find('\n');
        const std::string_view line = script.substr(0, end);
        script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
        platform::DriverCall call(*app, line);
        if (call.wordCount() == 0) continue;
        try {
            if (auto it = usages.syntax.find(call.word(0, "command")); it != usages.syntax.end()) {
                call.applySyntax(it->second);
            }
        } catch (const platform::DriverError&) {
        }
        for (std::size_t i = 0; i <= call.wordCount(); ++i) {
            try {
                (void)call.word(i, "word");
                (void)call.restFrom(i, "rest");
                (void)call.intWord(i, "integer");
                (void)call.numberWord(i, "number", -1e6, 1e6);
            } catch (const platform::DriverError&) {
            }
        }
    }
    return 0;
}

// Cost of one frame of key-value store writes on SQLite, commit included.
#include "platform/storage/sqlite_store.hpp"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "zintar-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        if (!path_.empty()) fs::remove_all(path_, error);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// state.range(0) writes, a third each of ints, floats and strings, then the end-of-frame commit.
void frameOfWrites(benchmark::State& state) {
    const auto writesPerFrame = static_cast<int>(state.range(0));
    TempFolder folder;
    auto store = platform::SqliteStore::open(folder.path() / "store.db");
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    std::vector<std::string> keys;
    for (int i = 0; i < writesPerFrame; ++i) keys.push_back("key " + std::to_string(i));
    const std::string text = "player name or a small json blob";

    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < writesPerFrame; ++i) {
            switch (i % 3) {
            case 0: store->setInt(keys[i], frame + i); break;
            case 1: store->setFloat(keys[i], static_cast<float>(frame) * 0.5f + static_cast<float>(i)); break;
            default: store->setString(keys[i], text); break;
            }
        }
        store->commit();
    }
    state.counters["writes_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * writesPerFrame), benchmark::Counter::kIsRate);
}

} // namespace

// 1000 writes is a heavy frame (a save of a whole level); 1 write is the common case, dominated by the commit.
BENCHMARK(frameOfWrites)->Arg(1000)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

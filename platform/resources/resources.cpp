#include "platform/resources/resources.hpp"

#include <fstream>
#include <sstream>

#include "platform/core/log.hpp"
#include "platform/core/resource_path.hpp"
#include "platform/core/text_file.hpp"

namespace platform {

Resources::Resources(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)) {}

bool Resources::isSafePath(std::string_view resourcePath) {
    return isSafeResourcePath(resourcePath);
}

std::optional<std::filesystem::path> Resources::locate(std::string_view resourcePath,
                                                       std::initializer_list<std::string_view> extensions) const {
    if (!isSafePath(resourcePath)) {
        log::error("resource path '{}' refused: it would leave the asset folders", resourcePath);
        return std::nullopt;
    }
    std::error_code ec;
    for (const auto& root : roots_) {
        for (auto extension : extensions) {
            std::filesystem::path candidate = root / (std::string(resourcePath) + std::string(extension));
            if (!std::filesystem::is_regular_file(candidate, ec)) continue;
            // A link that points outside the folder is refused as well.
            auto real = std::filesystem::weakly_canonical(candidate, ec);
            auto base = std::filesystem::weakly_canonical(root, ec);
            auto [rootEnd, unused] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
            (void)unused;
            if (rootEnd != base.end()) {
                log::error("resource '{}' refused: it resolves outside the asset folders", resourcePath);
                return std::nullopt;
            }
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::loadText(std::string_view resourcePath) const {
    auto file = locate(resourcePath, {"", ".txt", ".json"});
    if (!file) {
        if (isSafePath(resourcePath)) log::error("resource '{}' not found", resourcePath);
        return std::nullopt;
    }
    auto text = readTextFile(*file);
    if (!text) log::error("resource '{}' cannot be read", file->string());
    return text;
}

const nlohmann::json* Resources::loadJson(std::string_view resourcePath) {
    if (auto it = jsonCache_.find(resourcePath); it != jsonCache_.end()) return &it->second;
    auto file = locate(resourcePath, {".json", ""});
    if (!file) {
        if (isSafePath(resourcePath)) log::error("resource '{}' not found", resourcePath);
        return nullptr;
    }
    std::ifstream in(*file, std::ios::binary);
    auto parsed = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (parsed.is_discarded()) {
        log::error("resource '{}' is not valid JSON", file->string());
        return nullptr;
    }
    auto [it, inserted] = jsonCache_.emplace(std::string(resourcePath), std::move(parsed));
    (void)inserted;
    return &it->second;
}

void Resources::forget(std::string_view resourcePath) {
    if (auto it = jsonCache_.find(resourcePath); it != jsonCache_.end()) jsonCache_.erase(it);
}

AsyncOperation Resources::loadTextAsync(std::string_view resourcePath, std::function<void(const std::string&)> done) {
    AsyncOperation operation;
    std::string path(resourcePath);
    pending_.push_back({path, operation, [this, path, operation, done = std::move(done)]() mutable {
                            auto text = loadText(path);
                            if (!text) {
                                log::warn("background load of '{}' failed", path);
                                operation.finish(false);
                                return;
                            }
                            operation.finish(true);
                            if (done) done(*text);
                        }});
    return operation;
}

AsyncOperation Resources::loadJsonAsync(std::string_view resourcePath,
                                        std::function<void(const nlohmann::json&)> done) {
    AsyncOperation operation;
    std::string path(resourcePath);
    pending_.push_back({path, operation, [this, path, operation, done = std::move(done)]() mutable {
                            const nlohmann::json* json = loadJson(path);
                            if (!json) {
                                log::warn("background load of '{}' failed", path);
                                operation.finish(false);
                                return;
                            }
                            operation.finish(true);
                            if (done) done(*json);
                        }});
    return operation;
}

void Resources::poll() {
    // Only what was asked for before this frame: loads asked for inside a callback wait for the next one.
    std::size_t count = pending_.size();
    for (std::size_t i = 0; i < count && !pending_.empty(); ++i) {
        Pending p = std::move(pending_.front());
        pending_.pop_front();
        try {
            p.run();
        } catch (const std::exception& e) {
            log::error("background load of '{}' failed: {}", p.path, e.what());
            if (!p.operation.isDone()) p.operation.finish(false);
        }
    }
}

} // namespace platform

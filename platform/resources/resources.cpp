/*
 * Finds resource files in an ordered list of roots, turns them into typed assets through
 * registered loaders and caches the results. While loaders run, a stack of load frames collects
 * the ids of the roots they read from, and nested loads pass theirs outwards; releasing a bundle
 * uses these ids to drop what was made from it. Asynchronous requests are queued and carried out
 * in poll(), on the thread that calls it, so poll() must be called for them to finish.
 */
#include "platform/resources/resources.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/resource_path.hpp"
#include "platform/core/text_file.hpp"
#include "platform/resources/asset_root.hpp"

namespace platform {
namespace {

constexpr std::string_view kBundleFolder = "Bundles";

// Runs a callback of a finished load, logging what it throws: exceptions do not cross the frame loop.
template <typename F> void guardedCallback(const std::string& path, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        log::error("background load of '{}': its callback failed: {}", path, e.what());
    }
}

} // namespace

// Token 0 marks a registration that holds nothing, so the one moved from does nothing when reset.
AssetLoaderRegistration::AssetLoaderRegistration(AssetLoaderRegistration&& other) noexcept
    : owner_(std::move(other.owner_)), type_(other.type_), token_(std::exchange(other.token_, 0)) {}

AssetLoaderRegistration& AssetLoaderRegistration::operator=(AssetLoaderRegistration&& other) noexcept {
    if (this != &other) {
        // The loader held so far is taken back first, otherwise nothing would be left to
        // unregister it. Without the self check, a self-move would unregister its own loader.
        reset();
        owner_ = std::move(other.owner_);
        type_ = other.type_;
        token_ = std::exchange(other.token_, 0);
    }
    return *this;
}

void AssetLoaderRegistration::reset() {
    if (token_ == 0) return;
    // The lock fails once the Resources object has dropped its self_ pointer, so a registration
    // may outlive it.
    if (auto owner = owner_.lock()) (*owner)->unregister(type_, token_);
    owner_.reset();
    token_ = 0;
}

Resources::Resources(std::vector<std::filesystem::path> roots)
    : folders_(std::move(roots)), self_(std::make_shared<Resources*>(this)) {
    // Asset folders get an empty bundle name, which tells them apart from mounted bundles, and
    // come first in the search order.
    for (const auto& folder : folders_) roots_.push_back({nextRootId_++, {}, openFolderRoot(folder)});

    builtIn_.push_back(registerLoader<std::string>("text", [](Resources& r, std::string_view path) {
        // Text tries the exact path first, while JSON below tries ".json" first: for "levels/1" it
        // prefers "levels/1.json" to "levels/1".
        auto file = r.readFile(path, {"", ".txt", ".json"});
        if (!file) {
            log::error("resource '{}' not found", path);
            return std::shared_ptr<const std::string>();
        }
        return std::make_shared<const std::string>(std::move(file->bytes));
    }));
    builtIn_.push_back(registerLoader<nlohmann::json>("JSON", [](Resources& r, std::string_view path) {
        auto file = r.readFile(path, {".json", ""});
        if (!file) {
            log::error("resource '{}' not found", path);
            return std::shared_ptr<const nlohmann::json>();
        }
        auto parsed = parseJsonOrLog(file->bytes, "resource", file->name, kFileJsonLimits);
        if (!parsed) return std::shared_ptr<const nlohmann::json>();
        return std::make_shared<const nlohmann::json>(std::move(*parsed));
    }));
    builtIn_.push_back(registerLoader<TemplateAsset>("template", [](Resources& r, std::string_view path) {
        // Loading through the cache shares the parsed JSON with other users and hands its origins
        // to the template. The template keeps its own reference to the JSON, so it survives the
        // JSON's cache entry.
        auto description = r.load<nlohmann::json>(path);
        if (!description) return std::shared_ptr<const TemplateAsset>();
        if (!description->is_object()) {
            log::error("template '{}' is not an object description", path);
            return std::shared_ptr<const TemplateAsset>();
        }
        return std::make_shared<const TemplateAsset>(TemplateAsset{std::move(description)});
    }));
}

Resources::~Resources() {
    // Registrations that outlive this find nothing to take back.
    self_.reset();
}

bool Resources::isSafePath(std::string_view resourcePath) {
    return isSafeResourcePath(resourcePath);
}

// --- files ----------------------------------------------------------------------------------------------------

std::optional<Resources::File> Resources::readFile(std::string_view resourcePath,
                                                   std::initializer_list<std::string_view> extensions) {
    if (!isSafePath(resourcePath)) {
        log::error("resource path '{}' refused: it would leave the asset folders", resourcePath);
        return std::nullopt;
    }
    const auto [root, relative] = firstRootWith(resourcePath, extensions);
    if (!root) return std::nullopt;
    AssetRoot::Read read = root->files->read(relative);
    if (read.status != AssetRoot::Status::Found) return std::nullopt;
    // Tells the asset being loaded, if there is one, that it depends on this root.
    noteOrigins({root->id});
    return File{std::move(read.bytes), std::move(read.name)};
}

bool Resources::exists(std::string_view resourcePath, std::initializer_list<std::string_view> extensions) const {
    // A refused file counts as not existing, as does an unsafe path, which is not logged here.
    return isSafePath(resourcePath) && firstRootWith(resourcePath, extensions).root != nullptr;
}

std::optional<std::filesystem::path> Resources::locate(std::string_view resourcePath,
                                                       std::initializer_list<std::string_view> extensions) const {
    if (!isSafePath(resourcePath)) {
        log::error("resource path '{}' refused: it would leave the asset folders", resourcePath);
        return std::nullopt;
    }
    // Found in an archive: there is no file to give, and later roots do not count.
    const auto [root, relative] = firstRootWith(resourcePath, extensions);
    return root ? root->files->file(relative) : std::nullopt;
}

Resources::RootMatch Resources::firstRootWith(std::string_view resourcePath,
                                              std::initializer_list<std::string_view> extensions) const {
    // The order of roots outweighs the order of extensions: with {".json", ""}, a file "a" in the
    // first root wins over "a.json" in the second. Bundles are appended, so they do not override
    // the asset folders. The match points into roots_ and is valid only until that list changes.
    for (const Root& root : roots_) {
        for (auto extension : extensions) {
            std::string relative(resourcePath);
            relative.append(extension);
            AssetRoot::Status status = root.files->probe(relative);
            if (status == AssetRoot::Status::Missing) continue;
            // A refused entry (a link leading out) hides what later roots hold.
            if (status == AssetRoot::Status::Refused) return {};
            return {&root, std::move(relative)};
        }
    }
    return {};
}

void Resources::noteOrigins(const std::vector<RootId>& origins) {
    // A file read outside a load belongs to no asset, so there is nothing to record.
    if (loading_.empty()) return;
    auto& into = loading_.back().origins;
    for (RootId id : origins) {
        if (std::find(into.begin(), into.end(), id) == into.end()) into.push_back(id);
    }
}

// --- typed assets ---------------------------------------------------------------------------------------------

AssetLoaderRegistration Resources::registerErased(std::type_index type, std::string typeName, ErasedLoader loader) {
    TypeCache& cache = types_[type];
    const std::uint64_t token = ++nextToken_;
    cache.loaders.push_back({token, std::move(typeName), std::move(loader)});
    // The newest loader is the one in use, so assets made by the one before it must not be served
    // any longer. Assets stored through putErased() go too.
    cache.entries.clear();
    return AssetLoaderRegistration(self_, type, token);
}

void Resources::unregister(std::type_index type, std::uint64_t token) {
    auto it = types_.find(type);
    if (it == types_.end()) return;
    auto& loaders = it->second.loaders;
    auto loader = std::find_if(loaders.begin(), loaders.end(), [token](const Loader& l) { return l.token == token; });
    if (loader == loaders.end()) return;
    // What the loader in use made goes with it.
    if (std::next(loader) == loaders.end()) it->second.entries.clear();
    loaders.erase(loader);
    // The type is kept while it still has assets, since these can be served without a loader.
    if (loaders.empty() && it->second.entries.empty()) types_.erase(it);
}

std::shared_ptr<const void> Resources::loadErased(std::type_index type, std::string_view path) {
    if (!isSafePath(path)) {
        log::error("resource path '{}' refused: it would leave the asset folders", path);
        return nullptr;
    }
    auto typeIt = types_.find(type);
    const bool hasLoader = typeIt != types_.end() && !typeIt->second.loaders.empty();
    const std::string typeName = hasLoader ? typeIt->second.loaders.back().typeName : std::string("asset");
    if (typeIt != types_.end()) {
        auto& entries = typeIt->second.entries;
        // The cache is asked before the loader is required, so assets put in by hand are found
        // even for a type nothing loads.
        if (auto it = entries.find(path); it != entries.end()) {
            // A cached asset passes its origins on as well. Otherwise an asset built from it would
            // stay cached after the bundle behind it is released.
            noteOrigins(it->second.origins);
            // Failures are cached as null entries, so repeated requests do not read the files and
            // log the full error again.
            if (!it->second.asset) {
                log::warn("{} '{}' is not available: it failed to load before (tried again once a bundle is loaded "
                          "or released)",
                          typeName, path);
            }
            return it->second.asset;
        }
    }
    if (!hasLoader) {
        log::error("asset '{}' cannot be loaded: nothing loads assets of type {}", path, type.name());
        return nullptr;
    }
    // The same path under another type is no cycle: the template "a" loads the JSON "a". Only the
    // same pair of type and path, at whatever depth, would recurse without end.
    for (const LoadFrame& frame : loading_) {
        if (frame.type == type && frame.path == path) {
            log::error("{} '{}' cannot be loaded: it needs itself", typeName, path);
            return nullptr;
        }
    }

    // Copied: the loader may register or take back loaders while it runs.
    const std::uint64_t token = typeIt->second.loaders.back().token;
    ErasedLoader loader = typeIt->second.loaders.back().load;
    // From here on, the origins noted by file reads and nested loads gather in this frame. It must
    // be popped on every way out, which is why the exceptions are caught below.
    loading_.push_back({type, std::string(path), {}});
    std::shared_ptr<const void> asset;
    try {
        asset = loader(*this, path);
    } catch (const std::exception& e) {
        log::error("{} '{}' cannot be loaded: {}", typeName, path, e.what());
        asset = nullptr;
    } catch (...) {
        log::error("{} '{}' cannot be loaded: unknown exception", typeName, path);
        asset = nullptr;
    }
    std::vector<RootId> origins = std::move(loading_.back().origins);
    loading_.pop_back();
    // Comes after the pop so that the origins reach the enclosing load, not the frame just
    // finished. A template whose JSON came from root 3 thus has origin 3 itself.
    noteOrigins(origins);

    // Kept only while the loader that made it is still the one in use.
    typeIt = types_.find(type);
    if (typeIt != types_.end() && !typeIt->second.loaders.empty() && typeIt->second.loaders.back().token == token) {
        typeIt->second.entries.insert_or_assign(std::string(path), Entry{asset, std::move(origins)});
    }
    return asset;
}

// Never starts a load and notes no origins; null means either not cached or failed before.
std::shared_ptr<const void> Resources::cachedErased(std::type_index type, std::string_view path) const {
    auto typeIt = types_.find(type);
    if (typeIt == types_.end()) return nullptr;
    auto it = typeIt->second.entries.find(path);
    return it == typeIt->second.entries.end() ? nullptr : it->second.asset;
}

void Resources::putErased(std::type_index type, std::string_view path, std::shared_ptr<const void> asset) {
    if (!isSafePath(path)) {
        log::error("resource path '{}' refused: it would leave the asset folders", path);
        return;
    }
    // Stored without origins, so releasing a bundle does not remove it unless the asset is null,
    // which counts as a failure. It replaces an entry already there and needs no loader.
    types_[type].entries.insert_or_assign(std::string(path), Entry{std::move(asset), {}});
}

// Forgets the path for every type, but not the assets built from it under other paths; those keep
// what they hold.
void Resources::forget(std::string_view resourcePath) {
    for (auto& [type, cache] : types_) {
        if (auto it = cache.entries.find(resourcePath); it != cache.entries.end()) cache.entries.erase(it);
    }
}

void Resources::dropFailures() {
    for (auto& [type, cache] : types_) std::erase_if(cache.entries, [](const auto& e) { return !e.second.asset; });
}

// Returns a copy, so the caller's text does not depend on the cache.
std::optional<std::string> Resources::loadText(std::string_view resourcePath) {
    auto text = load<std::string>(resourcePath);
    if (!text) return std::nullopt;
    return *text;
}

const nlohmann::json* Resources::loadJson(std::string_view resourcePath) {
    // The cache entry keeps the returned object alive, not the caller. Use the pointer before the
    // entry can go, as through forget(), a bundle's release or a new JSON loader; load the shared
    // pointer to keep it longer.
    return load<nlohmann::json>(resourcePath).get();
}

AsyncOperation Resources::queueLoad(std::string_view path,
                                    std::function<std::shared_ptr<const void>(std::string_view)> load,
                                    std::function<void(std::shared_ptr<const void>)> done,
                                    std::function<void()> failed) {
    AsyncOperation operation;
    std::string key(path);
    // `failed` is copied here because poll() needs its own for a load that throws; the other
    // callbacks are moved in. Nothing is read until poll() runs this.
    auto run = [key, operation, load = std::move(load), done = std::move(done), failed]() mutable {
        std::shared_ptr<const void> asset = load(key);
        if (!asset) {
            log::warn("background load of '{}' failed", key);
            operation.finish(false);
            if (failed) guardedCallback(key, failed);
            return;
        }
        // Finished before the callback, so the callback already sees a completed operation.
        operation.finish(true);
        if (done) guardedCallback(key, [&] { done(std::move(asset)); });
    };
    // The closure has its own copy of the key, which lets this one be moved into the queue entry
    // for messages.
    pending_.push_back({std::move(key), operation, std::move(run), std::move(failed)});
    return operation;
}

AsyncOperation Resources::loadTextAsync(std::string_view resourcePath, std::function<void(const std::string&)> done,
                                        std::function<void()> failed) {
    return loadAsync<std::string>(
        resourcePath,
        [done = std::move(done)](std::shared_ptr<const std::string> text) {
            // This wrapper is never empty, so the check in queueLoad() passes even without a
            // callback, and it has to be checked again here.
            if (done) done(*text);
        },
        std::move(failed));
}

AsyncOperation Resources::loadJsonAsync(std::string_view resourcePath, std::function<void(const nlohmann::json&)> done,
                                        std::function<void()> failed) {
    return loadAsync<nlohmann::json>(
        resourcePath,
        [done = std::move(done)](std::shared_ptr<const nlohmann::json> json) {
            if (done) done(*json);
        },
        std::move(failed));
}

// --- bundles --------------------------------------------------------------------------------------------------

std::unique_ptr<AssetRoot> Resources::openBundle(std::string_view name) const {
    std::error_code ec;
    // Searches the asset folders alone, so a bundle cannot hold further bundles. In each one the
    // unpacked folder is preferred to the archive: "Bundles/x" before "Bundles/x.zip".
    for (const auto& folder : folders_) {
        std::filesystem::path base = folder / kBundleFolder / std::string(name);
        std::filesystem::path archive = base;
        archive += ".zip";
        for (const auto& candidate : {base, archive}) {
            // Comparing with `base` ties each candidate to its kind: a directory called "x.zip" is
            // not taken for the bundle "x".
            bool isFolder = candidate == base && std::filesystem::is_directory(candidate, ec);
            bool isArchive = candidate == archive && std::filesystem::is_regular_file(candidate, ec);
            if (!isFolder && !isArchive) continue;
            if (!staysInside(folder, candidate)) {
                log::error("bundle '{}' refused: it resolves outside the asset folders", name);
                // Ends the search: a bundle of that name in a later folder is not tried, nor is it
                // when opening fails below.
                return nullptr;
            }
            return isFolder ? openFolderRoot(candidate) : openArchiveRoot(candidate);
        }
    }
    log::error("bundle '{}' not found ({}/{} or {}/{}.zip in the asset folders)", name, kBundleFolder, name,
               kBundleFolder, name);
    return nullptr;
}

bool Resources::isBundleName(std::string_view name) {
    if (name.empty()) return false;
    std::size_t start = 0;
    // `<=` gives a trailing slash its empty last segment: for "a/" the second round starts at 2,
    // the size, finds nothing and refuses the name. For "ab" the start becomes 3 and the loop
    // ends.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment) {
            const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                 c == '_' || c == '-' || c == '.';
            if (!allowed) return false;
        }
        start = end + 1;
    }
    return true;
}

bool Resources::loadBundle(std::string_view name) {
    if (!isBundleName(name)) {
        log::error("bundle '{}' not found: its name is not relative segments of letters, digits, '_', '-' and '.'",
                   name);
        return false;
    }
    // Loading twice succeeds without a second mount, and one release then removes the bundle
    // however often it was asked for.
    if (bundleLoaded(name)) return true;
    auto files = openBundle(name);
    if (!files) return false;
    log::info("bundle '{}' loaded from '{}'", name, files->location().string());
    // Each mount gets a new id, so a bundle loaded again is not confused with its earlier mount.
    // Being last in the order, it does not displace files found in earlier roots, and successful
    // entries stay cached.
    roots_.push_back({nextRootId_++, std::string(name), std::move(files)});
    // What was missing may be in it now.
    dropFailures();
    ++rootsGeneration_;
    return true;
}

AsyncOperation Resources::loadBundleAsync(std::string_view name, std::function<void()> done,
                                          std::function<void()> failed) {
    AsyncOperation operation;
    std::string key(name);
    // Captures `this`: the closure sits in the object's own queue and runs from its poll(). As
    // with assets, the bundle is not mounted before that.
    auto run = [this, key, operation, done = std::move(done), failed]() mutable {
        if (!loadBundle(key)) {
            log::warn("background load of bundle '{}' failed", key);
            operation.finish(false);
            if (failed) guardedCallback(key, failed);
            return;
        }
        operation.finish(true);
        if (done) guardedCallback(key, done);
    };
    pending_.push_back({std::move(key), operation, std::move(run), std::move(failed)});
    return operation;
}

bool Resources::releaseBundle(std::string_view name) {
    auto it = std::find_if(roots_.begin(), roots_.end(),
                           [&](const Root& r) { return !r.bundle.empty() && r.bundle == name; });
    if (it == roots_.end()) {
        log::warn("bundle '{}' not released: it is not loaded", name);
        return false;
    }
    // Copied before the erase, which invalidates the iterator.
    const RootId id = it->id;
    roots_.erase(it);
    for (auto& [type, cache] : types_) {
        // Removes what was made from the bundle, directly or through nested loads. Failures go
        // too, because a refused file in this bundle may have hidden a good one in a later root.
        // Assets that callers still hold stay alive; they only leave the cache.
        std::erase_if(cache.entries, [id](const auto& e) {
            const auto& origins = e.second.origins;
            return !e.second.asset || std::find(origins.begin(), origins.end(), id) != origins.end();
        });
    }
    ++rootsGeneration_;
    log::info("bundle '{}' released", name);
    return true;
}

bool Resources::bundleLoaded(std::string_view name) const {
    // The asset folders have empty names, so without the first test an empty name would match
    // them.
    return std::any_of(roots_.begin(), roots_.end(),
                       [&](const Root& r) { return !r.bundle.empty() && r.bundle == name; });
}

// --- frame ----------------------------------------------------------------------------------------------------

void Resources::poll() {
    // Only what was asked for before this frame: loads asked for inside a callback wait for the next one.
    std::size_t count = pending_.size();
    // With two loads queued and one more added by a callback, two run now and one stays. The
    // emptiness check covers a callback that calls poll() itself and drains the queue.
    for (std::size_t i = 0; i < count && !pending_.empty(); ++i) {
        // Taken out of the queue before it runs, since its callbacks may add to the queue.
        Pending p = std::move(pending_.front());
        pending_.pop_front();
        try {
            p.run();
        } catch (const std::exception& e) {
            log::error("background load of '{}' failed: {}", p.path, e.what());
            // A load that threw has not finished its operation yet, so that and the failure
            // callback are made up for here. One already finished is only logged, so its outcome
            // is not reported twice.
            if (!p.operation.isDone()) {
                p.operation.finish(false);
                if (p.failed) guardedCallback(p.path, p.failed);
            }
        }
    }
}

} // namespace platform

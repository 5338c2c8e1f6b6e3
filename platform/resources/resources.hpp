// Loads assets by resource path and type from the asset folders and mounted bundles, at once or in the background.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/async_operation.hpp"

namespace platform {

class AssetRoot;
class Resources;

// The parsed description of a template or scene file (a JSON object; see TemplateBuilder for its form).
struct TemplateAsset {
    std::shared_ptr<const nlohmann::json> description;
};

// Makes the asset of one type at a resource path, reading through `resources` (readFile, or load of another type);
// nullptr after a line saying why it cannot.
template <typename T> using AssetLoader = std::function<std::shared_ptr<const T>(Resources&, std::string_view path)>;

// Keeps a facility's loader registered; taking it back (on destruction) also drops the cached assets of its type,
// which stay valid for whoever holds them.
class AssetLoaderRegistration {
public:
    AssetLoaderRegistration() = default;
    ~AssetLoaderRegistration() { reset(); }
    AssetLoaderRegistration(AssetLoaderRegistration&& other) noexcept;
    AssetLoaderRegistration& operator=(AssetLoaderRegistration&& other) noexcept;
    AssetLoaderRegistration(const AssetLoaderRegistration&) = delete;
    AssetLoaderRegistration& operator=(const AssetLoaderRegistration&) = delete;

    void reset();

private:
    friend class Resources;
    AssetLoaderRegistration(std::weak_ptr<Resources*> owner, std::type_index type, std::uint64_t token)
        : owner_(std::move(owner)), type_(type), token_(token) {}

    std::weak_ptr<Resources*> owner_;
    std::type_index type_ = std::type_index(typeid(void));
    std::uint64_t token_ = 0;
};

// One cache of assets keyed by (resource path, type), filled by the loader registered for each type: text
// (std::string), JSON (nlohmann::json) and templates (TemplateAsset) are built in; facilities above this one
// (sounds, animation clips, texture pixels) register theirs. Assets are shared: one handed out stays valid
// after it leaves the cache. A failed load is remembered, and warned about again at each request, until a bundle
// is mounted or released. Frame thread only.
class Resources {
public:
    // Folders searched in order: an artist's file in an earlier folder wins over a generated one in a later folder.
    // Bundles are looked for under "Bundles/" in these folders.
    explicit Resources(std::vector<std::filesystem::path> roots);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // --- files ------------------------------------------------------------------------------------------------

    struct File {
        std::string bytes;
        // Where it was found, for messages.
        std::string name;
    };
    // The bytes of "Zintar/Data/gameConfig" (trying the given extensions in order) from the first root that has
    // it: the asset folders, then the mounted bundles in the order they were loaded. std::nullopt when there is
    // none, silently; a path that would leave the asset folders ("..", absolute) is refused with an error.
    std::optional<File> readFile(std::string_view resourcePath, std::initializer_list<std::string_view> extensions);
    // Whether readFile would find it.
    bool exists(std::string_view resourcePath, std::initializer_list<std::string_view> extensions = {""}) const;
    // The file on disk, from the asset folders and the folder bundles (an archive's entries have no path).
    std::optional<std::filesystem::path> locate(std::string_view resourcePath,
                                                std::initializer_list<std::string_view> extensions = {""}) const;

    // --- typed assets -----------------------------------------------------------------------------------------

    // Makes `loader` the one of T's assets (what was cached for T is dropped) until the registration is reset;
    // `typeName` names them in messages.
    template <typename T>
    [[nodiscard]] AssetLoaderRegistration registerLoader(std::string typeName, AssetLoader<T> loader) {
        return registerErased(std::type_index(typeid(T)), std::move(typeName),
                              [loader = std::move(loader)](Resources& r, std::string_view path) {
                                  return std::shared_ptr<const void>(loader(r, path));
                              });
    }
    // The cached asset, or what T's loader makes of the file (kept for later); nullptr when it cannot be had.
    template <typename T> std::shared_ptr<const T> load(std::string_view resourcePath) {
        return std::static_pointer_cast<const T>(loadErased(std::type_index(typeid(T)), resourcePath));
    }
    // Completes on the frame thread in a later frame's `poll`. On failure a warning, `failed` (when given)
    // instead of `done`, and the operation reads as failed.
    template <typename T>
    AsyncOperation loadAsync(std::string_view resourcePath, std::function<void(std::shared_ptr<const T>)> done,
                             std::function<void()> failed = {}) {
        return queueLoad(
            resourcePath,
            [this, type = std::type_index(typeid(T))](std::string_view path) { return loadErased(type, path); },
            [done = std::move(done)](std::shared_ptr<const void> asset) {
                if (done) done(std::static_pointer_cast<const T>(std::move(asset)));
            },
            std::move(failed));
    }
    // What is cached for T at the path, without loading or warning (nullptr also for a remembered failure).
    template <typename T> std::shared_ptr<const T> cached(std::string_view resourcePath) const {
        return std::static_pointer_cast<const T>(cachedErased(std::type_index(typeid(T)), resourcePath));
    }
    // Makes `asset` what loads of T at the path give (assets made in code); it outlives bundle releases.
    template <typename T> void put(std::string_view resourcePath, std::shared_ptr<const T> asset) {
        putErased(std::type_index(typeid(T)), resourcePath, std::move(asset));
    }
    // Forgets every asset at the path, so that the next load reads the file again.
    void forget(std::string_view resourcePath);

    // Text and JSON, the built-in types. loadJson's pointer is the cached asset's: valid until it is forgotten or
    // its bundle is released (hold `load<nlohmann::json>` to keep it longer); nullptr (and an error naming the
    // file) when missing or malformed.
    std::optional<std::string> loadText(std::string_view resourcePath);
    const nlohmann::json* loadJson(std::string_view resourcePath);
    AsyncOperation loadTextAsync(std::string_view resourcePath, std::function<void(const std::string&)> done,
                                 std::function<void()> failed = {});
    AsyncOperation loadJsonAsync(std::string_view resourcePath, std::function<void(const nlohmann::json&)> done,
                                 std::function<void()> failed = {});

    // --- bundles ----------------------------------------------------------------------------------------------

    // Mounts "Bundles/<name>/" or "Bundles/<name>.zip" (the first found in the asset folders) as one more root,
    // searched after those before it. True when mounted (also when it already was); false after an error line
    // when it is missing, cannot be opened or its name is not a bundle name (isBundleName). A missing bundle is looked
    // for again at each request.
    bool loadBundle(std::string_view name);
    // The same in a later frame's poll; `failed` (when given) instead of `done` when it cannot be mounted.
    AsyncOperation loadBundleAsync(std::string_view name, std::function<void()> done = {},
                                   std::function<void()> failed = {});
    // Unmounts the bundle: loads of what only it held fail from now on, while assets already handed out stay
    // valid. False (with a warning) when it is not loaded.
    bool releaseBundle(std::string_view name);
    bool bundleLoaded(std::string_view name) const;
    // Changes whenever a bundle is mounted or released, for those who keep what they made from assets.
    std::uint64_t rootsGeneration() const { return rootsGeneration_; }

    // --- frame ------------------------------------------------------------------------------------------------

    // Called once a frame: finishes the background loads asked for before this frame.
    void poll();
    std::size_t pendingCount() const { return pending_.size(); }

    const std::vector<std::filesystem::path>& roots() const { return folders_; }
    // Whether `resourcePath` is a well-formed path inside the asset folders (no "..", not absolute).
    static bool isSafePath(std::string_view resourcePath);
    // Whether `name` is relative segments ("a/b") of letters, digits, '_', '-' and '.', none of them "." or "..".
    static bool isBundleName(std::string_view name);

private:
    friend class AssetLoaderRegistration;
    using ErasedLoader = std::function<std::shared_ptr<const void>(Resources&, std::string_view)>;
    using RootId = std::uint64_t;

    struct Root {
        RootId id = 0;
        std::string bundle; // empty for the asset folders
        std::unique_ptr<AssetRoot> files;
    };
    struct Entry {
        std::shared_ptr<const void> asset; // nullptr: the load failed, remembered
        std::vector<RootId> origins;       // the roots read to make it
    };
    struct Loader {
        std::uint64_t token = 0;
        std::string typeName;
        ErasedLoader load;
    };
    struct TypeCache {
        // The last registered is the one in use; taking it back brings the one before into use again.
        std::vector<Loader> loaders;
        std::map<std::string, Entry, std::less<>> entries;
    };
    // A load in progress: what it has read so far.
    struct LoadFrame {
        std::type_index type;
        std::string path;
        std::vector<RootId> origins;
    };
    // The first root holding the path with one of the extensions (the path as found there); none when no root
    // holds it or the first that has it refuses it.
    struct RootMatch {
        const Root* root = nullptr;
        std::string relative;
    };
    RootMatch firstRootWith(std::string_view resourcePath, std::initializer_list<std::string_view> extensions) const;

    struct Pending {
        std::string path;
        AsyncOperation operation;
        std::function<void()> run;
        std::function<void()> failed;
    };

    AssetLoaderRegistration registerErased(std::type_index type, std::string typeName, ErasedLoader loader);
    void unregister(std::type_index type, std::uint64_t token);
    std::shared_ptr<const void> loadErased(std::type_index type, std::string_view path);
    std::shared_ptr<const void> cachedErased(std::type_index type, std::string_view path) const;
    void putErased(std::type_index type, std::string_view path, std::shared_ptr<const void> asset);
    AsyncOperation queueLoad(std::string_view path, std::function<std::shared_ptr<const void>(std::string_view)> load,
                             std::function<void(std::shared_ptr<const void>)> done, std::function<void()> failed);
    void noteOrigins(const std::vector<RootId>& origins);
    void dropFailures();
    std::unique_ptr<AssetRoot> openBundle(std::string_view name) const;

    std::vector<std::filesystem::path> folders_;
    std::vector<Root> roots_; // the asset folders, then the bundles in mount order
    RootId nextRootId_ = 0;
    std::uint64_t rootsGeneration_ = 0;
    std::map<std::type_index, TypeCache> types_;
    std::uint64_t nextToken_ = 0;
    std::vector<LoadFrame> loading_;
    std::deque<Pending> pending_;
    std::vector<AssetLoaderRegistration> builtIn_;
    // What registrations hold to find their way back, and to know when this is gone.
    std::shared_ptr<Resources*> self_;
};

} // namespace platform

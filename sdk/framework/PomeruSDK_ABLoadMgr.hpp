// Asset bundles: folders or archives under "Bundles/" in the asset folders, mounted by name, kept until a load asks
// for their release, and the assets loaded out of them.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/log.hpp"
#include "platform/resources/resources.hpp"
#include "platform/routine/routine.hpp"
#include "sdk/framework/PomeruSDK_MonoMgr.hpp"
#include "sdk/framework/PomeruSDK_ResMgr.hpp"
#include "sdk/framework/PomeruSDK_Singletons.hpp"

namespace pomeru {

// Bundles are read from their files (this build has no browser route). A bundle name that is not relative segments
// of letters, digits, '_', '-' and '.' is refused like a missing bundle. A template taken from a bundle is handed out
// as a new active root copy; every other asset as the shared asset, which stays whole after the bundle's release.
class PomeruSDK_ABLoadMgr : public PomeruSDK_BaseManager<PomeruSDK_ABLoadMgr> {
public:
    static constexpr std::string_view kFailed = "Failed to load AssetBundle!";

    // The bundles kept mounted by this manager.
    std::set<std::string, std::less<>> abCache;

    // The asset `resName` of the bundle at once; `resovel` gets it (none when the bundle lacks it), and is not
    // called when the bundle itself cannot be read.
    template <typename T>
    void Load(std::string_view resName, std::string_view assetBundleName,
              std::function<void(PomeruSDK_Loaded<T>)> resovel, bool shouldRelease = false) {
        if (!Mount(assetBundleName, shouldRelease)) return;
        PomeruSDK_Loaded<T> asset = TakeAsset<T>(resName);
        if (shouldRelease) Release(assetBundleName);
        if (resovel) resovel(asset);
    }
    // The same over later frames; when the bundle cannot be read, "Failed to load AssetBundle!" and `onFail` (when
    // given) instead of `resovel`.
    template <typename T>
    void LoadAsyn(std::string_view resName, std::string_view assetBundleName,
                  std::function<void(PomeruSDK_Loaded<T>)> resovel, bool shouldRelease = false,
                  std::function<void()> onFail = {}) {
        LocalLoadAsyn<T>(resName, assetBundleName, std::move(resovel), shouldRelease, std::move(onFail));
    }

    // The asset, or none (also when the bundle cannot be read, after "Failed to load AssetBundle!").
    template <typename T>
    PomeruSDK_Loaded<T> LocalLoad(std::string_view resName, std::string_view assetBundleName,
                                  bool shouldRelease = false) {
        if (!Mount(assetBundleName, shouldRelease)) return {};
        PomeruSDK_Loaded<T> asset = TakeAsset<T>(resName);
        if (shouldRelease) Release(assetBundleName);
        return asset;
    }
    template <typename T>
    void LocalLoadAsyn(std::string_view resName, std::string_view assetBundleName,
                       std::function<void(PomeruSDK_Loaded<T>)> resovel, bool shouldRelease = false,
                       std::function<void()> onFail = {}) {
        PomeruSDK_MonoMgr::GetInstance().StartRoutine(LoadAsynIE<T>(
            std::string(resName), std::string(assetBundleName), std::move(resovel), shouldRelease, std::move(onFail)));
    }

    // Only the bundle, kept mounted; `resovel` once it is, not called when it cannot be read.
    void LoadAB(std::string_view assetBundleName, std::function<void()> resovel);
    void LoadABAsyn(std::string_view assetBundleName, std::function<void()> resovel, std::function<void()> onFail = {});
    void LocalLoadAB(std::string_view assetBundleName, std::function<void()> resovel) {
        LoadAB(assetBundleName, std::move(resovel));
    }
    void LocalLoadABAsyn(std::string_view assetBundleName, std::function<void()> resovel,
                         std::function<void()> onFail = {}) {
        LoadABAsyn(assetBundleName, std::move(resovel), std::move(onFail));
    }

private:
    // Mounted (kept in abCache unless `shouldRelease`); false after "Failed to load AssetBundle!".
    bool Mount(std::string_view assetBundleName, bool shouldRelease);
    void Release(std::string_view assetBundleName);
    static platform::Resources* Resources();
    static platform::SceneObject* CopyTemplate(std::string_view resName);

    template <typename T> static PomeruSDK_Loaded<T> TakeAsset(std::string_view resName) {
        if constexpr (std::is_same_v<T, platform::SceneObject>) {
            return CopyTemplate(resName);
        } else {
            platform::Resources* resources = Resources();
            return resources ? resources->load<T>(resName) : nullptr;
        }
    }

    template <typename T>
    static platform::Routine LoadAsynIE(std::string resName, std::string assetBundleName,
                                        std::function<void(PomeruSDK_Loaded<T>)> resovel, bool shouldRelease,
                                        std::function<void()> onFail) {
        platform::Resources* resources = Resources();
        if (!resources) co_return;
        const bool cached = GetInstance().abCache.contains(assetBundleName);
        if (!cached) {
            platform::AsyncOperation mounting = resources->loadBundleAsync(assetBundleName);
            co_await mounting;
            if (mounting.failed()) {
                platform::log::error("{} ({})", kFailed, assetBundleName);
                if (onFail) onFail();
                co_return;
            }
            if (!shouldRelease) GetInstance().abCache.insert(assetBundleName);
        }
        PomeruSDK_Loaded<T> asset{};
        if constexpr (std::is_same_v<T, platform::SceneObject>) {
            platform::AsyncOperation reading = resources->loadAsync<platform::TemplateAsset>(resName, {}, [] {});
            co_await reading;
            if (!reading.failed()) asset = CopyTemplate(resName);
        } else {
            // Shared with the completion, which may outlive this routine.
            auto loaded = std::make_shared<std::shared_ptr<const T>>();
            platform::AsyncOperation reading = resources->loadAsync<T>(
                resName, [loaded](std::shared_ptr<const T> a) { *loaded = std::move(a); }, [] {});
            co_await reading;
            asset = *loaded;
        }
        if (resovel) resovel(asset);
        if (shouldRelease) GetInstance().Release(assetBundleName);
    }
};

} // namespace pomeru

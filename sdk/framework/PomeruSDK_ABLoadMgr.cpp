/*
 * Mounts asset bundles by name and records the ones to be kept in abCache, so later requests for
 * them are answered without another mount. The resource service is looked up through the SDK's
 * world when needed rather than held. Loads that do not keep their bundle pair Mount with Release,
 * while LoadAB and LoadABAsyn always ask for it to be kept.
 */
#include "sdk/framework/PomeruSDK_ABLoadMgr.hpp"

#include "platform/resources/templates.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace pomeru {

using namespace platform;

platform::Resources* PomeruSDK_ABLoadMgr::Resources() {
    World* world = sdkWorld();
    platform::Resources* resources = world ? world->service<platform::Resources>() : nullptr;
    if (!resources) log::error("PomeruSDK_ABLoadMgr: no resources (the SDK is bound to no world with them)");
    return resources;
}

SceneObject* PomeruSDK_ABLoadMgr::CopyTemplate(std::string_view resName) {
    World* world = sdkWorld();
    Templates* templates = world ? world->service<Templates>() : nullptr;
    platform::Resources* resources = Resources();
    // Looks for the template's file first, so a missing one comes back as null without an attempt
    // to instantiate it.
    if (!templates || !resources || !resources->exists(resName, {".json"})) return nullptr;
    return templates->instantiate(resName);
}

bool PomeruSDK_ABLoadMgr::Mount(std::string_view assetBundleName, bool shouldRelease) {
    // A bundle already kept counts as mounted even when shouldRelease is set. The caller's Release
    // afterwards still drops it from the cache, which ends the keeping asked for by an earlier
    // load.
    if (abCache.contains(assetBundleName)) return true;
    platform::Resources* resources = Resources();
    if (!resources || !resources->loadBundle(assetBundleName)) {
        log::error("{} ({})", kFailed, assetBundleName);
        return false;
    }
    if (!shouldRelease) abCache.insert(std::string(assetBundleName));
    return true;
}

void PomeruSDK_ABLoadMgr::Release(std::string_view assetBundleName) {
    if (auto it = abCache.find(assetBundleName); it != abCache.end()) abCache.erase(it);
    if (platform::Resources* resources = Resources(); resources && resources->bundleLoaded(assetBundleName))
        resources->releaseBundle(assetBundleName);
}

void PomeruSDK_ABLoadMgr::LoadAB(std::string_view assetBundleName, std::function<void()> resovel) {
    if (!Mount(assetBundleName, false)) return;
    if (resovel) resovel();
}

void PomeruSDK_ABLoadMgr::LoadABAsyn(std::string_view assetBundleName, std::function<void()> resovel,
                                     std::function<void()> onFail) {
    // For a kept bundle the callback runs before this call returns; otherwise it is left to the
    // load's completion.
    if (abCache.contains(assetBundleName)) {
        if (resovel) resovel();
        return;
    }
    platform::Resources* resources = Resources();
    if (!resources) return;
    // The callbacks own copies of the name, since the caller's view may be dead when the load
    // ends. The cache is filled on success only, so a failed bundle is tried again at the next
    // request.
    resources->loadBundleAsync(
        assetBundleName,
        [name = std::string(assetBundleName), resovel = std::move(resovel)] {
            GetInstance().abCache.insert(name);
            if (resovel) resovel();
        },
        [name = std::string(assetBundleName), onFail = std::move(onFail)] {
            log::error("{} ({})", kFailed, name);
            if (onFail) onFail();
        });
}

} // namespace pomeru

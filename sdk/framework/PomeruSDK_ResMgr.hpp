// Loading assets by name inside the game's (or the SDK's) resource folder or by exact path, at once or in the
// background.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/log.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/ref.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/framework/PomeruSDK_Singletons.hpp"

namespace pomeru {

// What a load of T hands out: a scene object for templates, the shared asset for every other type.
template <typename T>
using PomeruSDK_Loaded =
    std::conditional_t<std::is_same_v<T, platform::SceneObject>, platform::SceneObject*, std::shared_ptr<const T>>;

// A missing resource gives none, without a message (callers say what it meant to them).
class PomeruSDK_ResMgr : public PomeruSDK_BaseManager<PomeruSDK_ResMgr> {
public:
    // The asset at (SDK folder when `isSDKForder`, else the game's) + "/" + `name`.
    template <typename T>
    PomeruSDK_Loaded<T> Load(std::string_view name, bool isCloneGameObj = false, bool isSDKForder = false) {
        return LoadByPath<T>(FolderPath(name, isSDKForder), isCloneGameObj);
    }

    // The asset at the exact `path`. A template with `isCloneGameObj` is handed out as a new active root copy; without
    // it, as the loader's prototype: one switched-off persistent object per path (whose hooks have not run), made on
    // the first load. Other assets are handed out as they are, whatever the flag.
    template <typename T> PomeruSDK_Loaded<T> LoadByPath(std::string_view path, bool isCloneGameObj = false) {
        if constexpr (std::is_same_v<T, platform::SceneObject>) {
            return LoadObject(path, isCloneGameObj);
        } else {
            platform::Resources* resources = Resources();
            return resources ? resources->load<T>(path) : nullptr;
        }
    }

    // The same in the background: `callback` gets the asset in a later frame. When nothing is found, the warning
    // `name` + "资源路径不存在 加载失败", then `onFail` (when given) once, in a later frame, and never `callback`.
    template <typename T>
    void LoadAsync(std::string_view name, std::function<void(PomeruSDK_Loaded<T>)> callback,
                   bool isCloneGameObj = false, bool isSDKForder = false, std::function<void()> onFail = {}) {
        startAsync<T>(FolderPath(name, isSDKForder), std::string(name) + std::string(kMissing), std::move(callback),
                      isCloneGameObj, std::move(onFail));
    }
    // By exact path; the warning is "资源路径不存在 加载失败".
    template <typename T>
    void LoadAsyncByPath(std::string_view path, std::function<void(PomeruSDK_Loaded<T>)> callback,
                         bool isCloneGameObj = false, std::function<void()> onFail = {}) {
        startAsync<T>(std::string(path), std::string(kMissing), std::move(callback), isCloneGameObj, std::move(onFail));
    }

    static constexpr std::string_view kMissing = "资源路径不存在 加载失败";

    // Folder + "/" + name.
    static std::string FolderPath(std::string_view name, bool isSDKForder);

private:
    template <typename T>
    void startAsync(std::string path, std::string warning, std::function<void(PomeruSDK_Loaded<T>)> callback,
                    bool isCloneGameObj, std::function<void()> onFail) {
        platform::Resources* resources = Resources();
        if (!resources) return;
        auto failed = [warning = std::move(warning), onFail = std::move(onFail)] {
            platform::log::warn("{}", warning);
            if (onFail) onFail();
        };
        if constexpr (std::is_same_v<T, platform::SceneObject>) {
            // The description comes in the background; the object is then made from the cached description at once.
            resources->loadAsync<platform::TemplateAsset>(
                path,
                [path, callback = std::move(callback), isCloneGameObj,
                 failed](const std::shared_ptr<const platform::TemplateAsset>&) {
                    platform::SceneObject* made = GetInstance().LoadObject(path, isCloneGameObj);
                    if (!made) return failed();
                    if (callback) callback(made);
                },
                failed);
        } else {
            resources->loadAsync<T>(
                path,
                [callback = std::move(callback)](std::shared_ptr<const T> asset) {
                    if (callback) callback(std::move(asset));
                },
                failed);
        }
    }

    platform::SceneObject* LoadObject(std::string_view path, bool isCloneGameObj);
    platform::Resources* Resources();

    std::map<std::string, platform::Ref<platform::SceneObject>, std::less<>> prototypes_;
};

} // namespace pomeru

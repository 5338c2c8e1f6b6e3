// Loading assets by name inside the game's (or the SDK's) resource folder or by exact path, at once.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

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

    // Folder + "/" + name.
    static std::string FolderPath(std::string_view name, bool isSDKForder);

private:
    platform::SceneObject* LoadObject(std::string_view path, bool isCloneGameObj);
    platform::Resources* Resources();

    std::map<std::string, platform::Ref<platform::SceneObject>, std::less<>> prototypes_;
};

} // namespace pomeru

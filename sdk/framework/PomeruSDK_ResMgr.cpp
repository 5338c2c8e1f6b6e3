/*
 * Builds resource paths and turns a template path into a scene object. A request yields either a
 * fresh copy or the one prototype remembered for that path. Background loads end in the same
 * object-making step once the description has arrived.
 */
#include "sdk/framework/PomeruSDK_ResMgr.hpp"

#include "platform/resources/templates.hpp"

namespace pomeru {

using namespace platform;

std::string PomeruSDK_ResMgr::FolderPath(std::string_view name, bool isSDKForder) {
    std::string path =
        isSDKForder ? std::string(PomeruSDK_GlobalValue::SdkForderName) : PomeruSDK_GlobalValue::GameName;
    path += '/';
    path += name;
    return path;
}

platform::Resources* PomeruSDK_ResMgr::Resources() {
    World* world = sdkWorld();
    platform::Resources* resources = world ? world->service<platform::Resources>() : nullptr;
    if (!resources) log::error("PomeruSDK_ResMgr: no resources (the SDK is bound to no world with them)");
    return resources;
}

SceneObject* PomeruSDK_ResMgr::LoadObject(std::string_view path, bool isCloneGameObj) {
    platform::Resources* resources = Resources();
    World* world = sdkWorld();
    Templates* templates = world ? world->service<Templates>() : nullptr;
    // The path is tested before the lookup, so a refused one never reaches `exists`.
    if (!resources || !templates || !Resources::isSafePath(path) || !resources->exists(path, {".json"})) return nullptr;
    if (isCloneGameObj) return templates->instantiate(path);

    auto found = prototypes_.find(path);
    if (found != prototypes_.end()) {
        if (SceneObject* live = found->second.get(); live && !live->isDestroying()) return live;
        // `emplace` does not replace an existing key, so a dead entry left here would make later
        // loads build yet another prototype.
        prototypes_.erase(found);
    }
    // Built under a switched-off holder, so none of its hooks run, then taken out as a switched-off persistent root.
    SceneObject& holder = world->createObject("PomeruSDK_ResMgr.building");
    holder.setActive(false);
    SceneObject* prototype = templates->instantiate(path, &holder);
    if (prototype) {
        // Off before it leaves the holder, or it would wake as an active root.
        prototype->setActive(false);
        prototype->setParent(nullptr, false);
        prototype->markPersistent();
        prototypes_.emplace(std::string(path), Ref<SceneObject>(prototype));
    }
    holder.destroy();
    return prototype;
}

} // namespace pomeru

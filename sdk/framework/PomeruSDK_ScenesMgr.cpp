/*
 * Switches scenes directly or through a background load and reports the outcome by callback. The
 * public calls check the scene and start the work, then leave the waiting to a routine run by
 * PomeruSDK_MonoMgr. The class holds no state: what a routine needs travels in its parameters.
 */
#include "sdk/framework/PomeruSDK_ScenesMgr.hpp"

#include <string>

#include "platform/core/log.hpp"
#include "platform/routine/routine.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/PomeruSDK_EventNames.hpp"
#include "sdk/framework/PomeruSDK_MonoMgr.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace pomeru {

using namespace platform;

namespace {

Templates* sceneTemplates() {
    World* world = sdkWorld();
    Templates* templates = world ? world->service<Templates>() : nullptr;
    if (!templates) log::error("PomeruSDK_ScenesMgr: no scenes (the SDK is bound to no world with them)");
    return templates;
}

// The parameters are taken by value because the routine outlives the call that started it.
Routine afterSwitch(std::string name, std::uint64_t switches, std::function<void()> fun) {
    // The request is applied at the end of a frame; the routine looks once it has passed.
    // A named predicate: temporaries inside a co_await expression are not safe with every compiler.
    std::function<bool()> passed = [switches] {
        Templates* templates = sceneTemplates();
        // Waiting also ends when the request is dropped without a switch, so a failed load cannot
        // leave the routine hanging.
        return !templates || templates->sceneSwitches() != switches || !templates->sceneRequested();
    };
    co_await waitUntil(passed);
    Templates* templates = sceneTemplates();
    // The count reveals a reload of the current scene, where the name matches from the start. The
    // name catches a different scene taking over, as when A and then B are requested in one frame
    // and B wins.
    if (!templates || templates->sceneSwitches() == switches || templates->currentScene() != name) {
        log::error("PomeruSDK_ScenesMgr.LoadScene: scene '{}' did not take over", name);
        co_return;
    }
    if (fun) fun();
}

Routine asyncLoad(std::string name, SceneLoadOperation operation, bool missing,
                  std::function<void(SceneLoadOperation)> fun, std::function<void()> onFail) {
    PomeruSDK_EventCenter::GetInstance().EventTrigger(event_names::kProgressUpdate, operation.progress());
    // This wait keeps both callbacks out of the caller's own frame, even for a scene known to be
    // missing.
    co_await nextFrame();
    if (missing || operation.failed()) {
        log::warn("{}场景加载失败", name);
        if (onFail) onFail();
        co_return;
    }
    if (fun) fun(operation);
}

} // namespace

void PomeruSDK_ScenesMgr::LoadScene(std::string_view name, std::function<void()> fun) {
    Templates* templates = sceneTemplates();
    if (!templates) return;
    if (!templates->sceneExists(name)) {
        log::error("PomeruSDK_ScenesMgr.LoadScene: no scene '{}'", name);
        return;
    }
    // Read before the request, as the baseline: with 4 here, the routine looks for a count other
    // than 4.
    const std::uint64_t switches = templates->sceneSwitches();
    templates->requestScene(name);
    PomeruSDK_MonoMgr::GetInstance().StartRoutine(afterSwitch(std::string(name), switches, std::move(fun)));
}

void PomeruSDK_ScenesMgr::LoadSceneAsyn(std::string_view name, std::function<void(SceneLoadOperation)> fun,
                                        bool isPreLoad, std::function<void()> onFail) {
    Templates* templates = sceneTemplates();
    if (!templates) return;
    const bool missing = !templates->sceneExists(name);
    // For a missing scene this stays default-made, and the separate flag tells the routine to
    // fail.
    SceneLoadOperation operation;
    if (!missing) {
        operation = templates->loadSceneAsync(name);
        // Set right after the load starts, so a preloaded scene is held before it can activate.
        operation.setAllowActivation(!isPreLoad);
    }
    PomeruSDK_MonoMgr::GetInstance().StartRoutine(
        asyncLoad(std::string(name), operation, missing, std::move(fun), std::move(onFail)));
}

} // namespace pomeru

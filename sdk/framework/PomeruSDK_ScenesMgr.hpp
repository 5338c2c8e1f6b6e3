// Scene switching for the SDK and the game: at once, or in the background with the activation held back.
#pragma once

#include <functional>
#include <string_view>

#include "platform/resources/templates.hpp"
#include "sdk/framework/PomeruSDK_Singletons.hpp"

namespace pomeru {

class PomeruSDK_ScenesMgr : public PomeruSDK_BaseManager<PomeruSDK_ScenesMgr> {
public:
    // Switches to the scene at the end of this frame and calls `fun` once the new scene is in place (a call at once
    // would run against the scene being left). A scene that does not exist or does not load: an error, no `fun`.
    void LoadScene(std::string_view name, std::function<void()> fun = {});
    // Starts building the scene in the background (held back at progress 0.9 when `isPreLoad`, until the operation's
    // activation is allowed), raises "progressUpdate" once with its progress, and calls `fun` with the operation in
    // the next frame. A scene that cannot be loaded: the warning "<name>场景加载失败" and `onFail` (when given) once,
    // in a later frame, and never `fun`; a build that fails after `fun` shows in the operation (`failed`).
    void LoadSceneAsyn(std::string_view name, std::function<void(platform::SceneLoadOperation)> fun, bool isPreLoad,
                       std::function<void()> onFail = {});
};

} // namespace pomeru

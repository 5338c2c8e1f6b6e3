/*
 * Runs two tracks side by side and joins them in allowIfReady: the background load of the play
 * scene, and a bar that creeps at random until goScene fills it. Whichever finishes second lets
 * the scene take over. A load that fails, at its start or later while building, goes through
 * fail(), which ends the program instead.
 */
#include "screens/Zintar_Loading.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/scene/quit_service.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/tween/object_tweens.hpp"
#include "platform/tween/tween_manager.hpp"
#include "screens/game_assembly.hpp"
#include "sdk/framework/PomeruSDK_ScenesMgr.hpp"
#include "sdk/services/PomeruSDKManager.hpp"

namespace zintar {

using namespace platform;

void Zintar_Loading::settings(SettingsVisitor& s) {
    s("bar", bar);
    s("logo", logo);
}

void Zintar_Loading::describe(nlohmann::json& node) const {
    node["entered"] = entered;
    node["filled"] = filled;
    node["pending"] = sceneMgr.has_value();
    node["progress"] = sceneMgr ? sceneMgr->progress() : 0.0f;
}

void Zintar_Loading::onCreate() {
    if (!bar) {
        if (SceneObject* fill = object().find("Bar/Fill")) bar = fill->getComponent<RectLayout>();
    }
    if (!logo) {
        if (SceneObject* l = object().find("Logo")) logo = l->getComponent<Zintar_i18nSprite>();
    }
}

void Zintar_Loading::onStart() {
    Ref<Zintar_Loading> self(this);
    pomeru::PomeruSDK_ScenesMgr::GetInstance().LoadSceneAsyn(
        kPlayScene,
        [self](SceneLoadOperation operation) {
            // The load may answer after this component is gone, so the callbacks hold a Ref and
            // test it first.
            if (!self) return;
            self->sceneMgr = operation;
            self->allowIfReady();
        },
        true,
        [self] {
            if (self) self->fail("it cannot be loaded");
        });
    object().startRoutine(goSceneLater());
    // Audio and the SDK, unless the program's start-up ran them already.
    RunGameStartup();
    if (auto* sdk = pomeru::PomeruSDKManager::Instance()) {
        sdk->ShowIsbn(&object());
        if (logo) logo->setI18n_string(sdk->platform == "oppo" ? "logo_kodu" : "logo_zem");
    } else if (logo) {
        logo->setI18n_string("logo_zem");
    }
}

Routine Zintar_Loading::goSceneLater() {
    co_await waitSeconds(kGoSceneDelay);
    goScene();
}

void Zintar_Loading::onFrame() {
    // Tested before `entered`, because the build can still fail after the bar has stopped
    // creeping.
    if (sceneMgr && sceneMgr->failed()) return fail("it did not build");
    if (entered) return;
    RectLayout* fill = bar.get();
    if (!fill) return;
    const Vec2 size = fill->rect().size();
    // A frame adds at most 0.005 * 498 = 2.49 units, about 1.25 on average. At 60 frames a second
    // the 2 s wait adds roughly 150 of 498, and goScene's fill covers the rest.
    const float next = size.x + random().range(0.0f, 1.0f) * 0.005f * kBarWidth;
    tweens::size(tweens(), *fill, {std::min(next, kBarWidth), size.y}, world().clock().deltaTime());
    // A bar crept full before goScene only stops creeping; the switch waits for goScene's fill.
    if (next >= kBarWidth) entered = true;
}

void Zintar_Loading::goScene() {
    // Stops onFrame from starting further creep tweens, which would compete with the fill below.
    entered = true;
    RectLayout* fill = bar.get();
    // With no bar there is nothing to animate, so the fill counts as ended at once.
    if (!fill) {
        filled = true;
        return allowIfReady();
    }
    // The last creep tween may still be running on the same size.
    tweens().killTarget(fill);
    Ref<Zintar_Loading> self(this);
    tweens::size(tweens(), *fill, {kBarWidth, kBarHeight}, kFillTime).onComplete([self] {
        if (!self) return;
        self->filled = true;
        self->allowIfReady();
    });
}

void Zintar_Loading::allowIfReady() {
    // Called when the load handle arrives and when the fill ends; the earlier call finds a
    // condition unmet and does nothing.
    if (filled && sceneMgr && !failed_) sceneMgr->setAllowActivation(true);
}

void Zintar_Loading::fail(std::string_view why) {
    // onFrame reports a failed build again on each frame, so only the first report logs and asks
    // to quit.
    if (failed_) return;
    failed_ = true;
    log::error("Zintar_Loading: the play scene '{}' does not start: {}", kPlayScene, why);
    if (auto* quit = world().service<QuitService>()) quit->requestQuit(1);
}

void Zintar_Loading::onDestroy() {
    if (auto* sdk = pomeru::PomeruSDKManager::Instance()) sdk->HideIsbn();
}

} // namespace zintar

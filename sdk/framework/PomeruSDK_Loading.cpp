/*
 * Shows a busy overlay, built from a template on first use, and takes it down by counting: the end
 * of the minimum time and a hide request each add one to the same counter, and reaching two hides
 * it. The manager finds or builds the panel and forwards to it; the panel does its own timing with
 * a routine and the frame callback, which ends a showing that reaches its maximum time.
 */
#include "sdk/framework/PomeruSDK_Loading.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/framework/PomeruSDK_ResMgr.hpp"

namespace pomeru {

using namespace platform;

void PomeruSDK_LoadingPanel::settings(SettingsVisitor& s) {
    s("txt", txt);
    s("lessShowTime", lessShowTime);
    s("icon", icon);
    s("totleTime", totleTime);
}

void PomeruSDK_LoadingPanel::describe(nlohmann::json& node) const {
    node["isShow"] = isShow;
    node["finishedStemp"] = _finishedStemp;
    node["shownTime"] = time;
}

void PomeruSDK_LoadingPanel::setFinishedStemp(int value) {
    _finishedStemp = value;
    // With a lessShowTime of 1, a hide request after 0.3 seconds makes the count 1 and the overlay
    // stays; the routine's end at 1 second makes it 2 and hides it.
    if (_finishedStemp > 1) hide();
}

Routine PomeruSDK_LoadingPanel::minimumTime(float seconds) {
    co_await waitSeconds(seconds);
    // Cleared first, because loadOver() can lead to hide(), which would otherwise stop the routine
    // that is still running here.
    minimumTime_ = {};
    loadOver();
}

void PomeruSDK_LoadingPanel::showLoading() {
    _finishedStemp = 0;
    // A minimum time of an earlier showing would otherwise count for this one and cut it short.
    if (minimumTime_ != RoutineHandle{}) object().stopRoutine(minimumTime_);
    minimumTime_ = {};
    object().transform().setLocalPosition(Vec3::zero());
    object().transform().setLocalScale(Vec3::one());
    object().setActive(true);
    object().setAsLastSibling();
    isShow = true;
    // Started once the object is on: routines of a switched-off object do not run.
    minimumTime_ = object().startRoutine(minimumTime(lessShowTime));
}

void PomeruSDK_LoadingPanel::hide() {
    isShow = false;
    // Reset here so that the next showing has its whole totleTime.
    time = 0;
    if (minimumTime_ != RoutineHandle{}) object().stopRoutine(minimumTime_);
    minimumTime_ = {};
    object().setActive(false);
}

void PomeruSDK_LoadingPanel::onFrame() {
    if (isShow) {
        time += world().clock().deltaTime();
        if (time >= totleTime) {
            hide();
            return;
        }
    }
    if (SceneObject* spinner = icon.get()) {
        Transform& t = spinner->transform();
        t.setLocalRotation(t.localRotation() * Quat::euler(0, 0, -1));
    }
}

void PomeruSDK_Loading::showLoading() {
    if (!loadingPanel) {
        PomeruSDK_ResMgr& res = PomeruSDK_ResMgr::GetInstance();
        // With GameName "YouGameName" this gives "YouGameName/prefab/other/loading"; the fallback
        // is "PomeruSDK/prefab/other/loading".
        const std::string gamePath = PomeruSDK_GlobalValue::GameName + std::string(kTemplate);
        SceneObject* made = res.LoadByPath<SceneObject>(gamePath, true);
        if (!made)
            made = res.LoadByPath<SceneObject>(
                std::string(PomeruSDK_GlobalValue::SdkForderName) + std::string(kTemplate), true);
        if (!made) {
            log::error("{}不存在", gamePath);
            return;
        }
        auto* canvas = PomeruSDK_CanvasDontDestory::GetInstance();
        if (canvas) made->setParent(&canvas->GetCanvas().object(), false);
        made->setName(std::string(kObjectName));
        loadingPanel = made->getComponent<PomeruSDK_LoadingPanel>();
        if (!loadingPanel) {
            log::error("{}: the overlay template has no PomeruSDK_LoadingPanel", gamePath);
            // loadingPanel stays empty, so the next call loads again; without this, each attempt
            // would leave another unusable object behind.
            made->destroy();
            return;
        }
    }
    loadingPanel->showLoading();
}

void PomeruSDK_Loading::hideLoading() {
    if (loadingPanel) loadingPanel->hideLoading();
}

} // namespace pomeru

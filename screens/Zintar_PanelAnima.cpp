/*
 * Opens and closes panels by animating their "BG" child around setActive. Show activates the
 * panel, whose onShow plays the pop; Hide runs the shrink first and deactivates the panel only
 * when that completes. show_ and hide_ hold the running sequences, and stop() clears both before
 * either animation starts, so the two never drive "BG" together.
 */
#include "screens/Zintar_PanelAnima.hpp"

#include <nlohmann/json.hpp>

#include "board/screen_seams.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/tween/ease.hpp"
#include "platform/tween/object_tweens.hpp"
#include "platform/tween/tween_manager.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"

namespace zintar {

void Zintar_PanelAnima::Show(SceneObject& panel) {
    auto* anima = panel.getComponent<Zintar_PanelAnima>();
    // A panel that is shrinking away is still active, so its show is replayed directly. stop() is
    // called here as well because playShow can return before its own stop(), and the hide must be
    // cancelled regardless.
    if (anima && anima->hiding_ && panel.activeSelf()) {
        anima->stop();
        anima->playShow();
        return;
    }
    panel.setActive(true);
}

void Zintar_PanelAnima::Hide(SceneObject& panel) {
    auto* anima = panel.getComponent<Zintar_PanelAnima>();
    // An inactive panel, or one without "BG", has nothing to animate and is switched off directly.
    if (anima && panel.activeInHierarchy() && anima->content()) return anima->ClockButtonClick();
    panel.setActive(false);
}

void Zintar_PanelAnima::CloseWith(SceneObject* button, SceneObject& panel) {
    Button* close = button ? button->getComponent<Button>() : nullptr;
    if (!close) return;
    Ref<SceneObject> ref(&panel);
    close->onClick.add([ref] {
        if (ref) Hide(*ref);
    });
}

void Zintar_PanelAnima::onCreate() {
    content();
}

bool Zintar_PanelAnima::content() {
    if (!bg_) {
        SceneObject* bg = object().find("BG");
        if (!bg) return false;
        bg_ = bg;
    }
    // Checked on each call, since playShow and ClockButtonClick use the group without a null test.
    if (!bg_->getComponent<CanvasGroup>()) bg_->addComponent<CanvasGroup>();
    return true;
}

void Zintar_PanelAnima::onShow() {
    playShow();
}

void Zintar_PanelAnima::onHide() {
    stop();
}

void Zintar_PanelAnima::stop() {
    hiding_ = false;
    // The members are emptied before the kills, so code reached from a kill finds no animation
    // recorded.
    Sequence show = show_, hide = hide_;
    show_ = {};
    hide_ = {};
    show.kill();
    hide.kill();
}

void Zintar_PanelAnima::playShow() {
    TweenManager* tm = world().service<TweenManager>();
    if (!tm || !content()) return;
    stop();
    SceneObject& bg = *bg_;
    auto* group = bg.getComponent<CanvasGroup>();
    // A finished hide leaves alpha 0 and clicks off; both must be restored or the panel would
    // reopen invisible and dead.
    group->setAlpha(1);
    group->setInteractable(true);
    bg.transform().setLocalScale({kShowFrom, kShowFrom, 0});
    show_ = tm->sequence();
    // Swell and settle take 0.3 s each, 0.6 s in all; the target ties them to the panel's
    // lifetime.
    show_.append(tweens::scale(*tm, bg, Vec3{kOvershoot, kOvershoot, 0}, kShowSwell).ease(Ease::OutCubic))
        .append(tweens::scale(*tm, bg, Vec3{1, 1, 0}, kShowSettle).ease(Ease::OutSine))
        .target(&object(), object().lifetime());
}

void Zintar_PanelAnima::ClockButtonClick() {
    TweenManager* tm = world().service<TweenManager>();
    if (hiding_ || !tm || !content()) return;
    // Must come before hiding_ is set, because stop() resets that flag.
    stop();
    hiding_ = true;
    SceneObject& bg = *bg_;
    // A panel on its way out takes no more clicks (a second tap on its button would run its action again).
    bg.getComponent<CanvasGroup>()->setInteractable(false);
    Ref<Zintar_PanelAnima> self(this);
    hide_ = tm->sequence();
    // The fade is joined to the shrink, so both run from 0.1 s to 0.3 s. On completion the hide's
    // state is cleared before setActive(false), so the stop() in onHide has no finishing sequence
    // to kill.
    hide_.append(tweens::scale(*tm, bg, Vec3{kOvershoot, kOvershoot, 0}, kHideSwell).ease(Ease::OutCubic))
        .append(tweens::scale(*tm, bg, Vec3{kHideTo, kHideTo, 0}, kHideShrink).ease(Ease::OutSine))
        .join(tweens::fade(*tm, *bg.getComponent<CanvasGroup>(), 0.0f, kHideShrink))
        .onComplete([self] {
            if (!self) return;
            self->hiding_ = false;
            self->hide_ = {};
            self->object().setActive(false);
        })
        .target(&object(), object().lifetime());
}

void Zintar_PanelAnima::describe(nlohmann::json& node) const {
    const bool showing = show_.isActive();
    node["animation"] = hiding_ ? "hiding" : showing ? "showing" : "none";
}

void InstallPanelSeams() {
    // Starts from the current seams so that the entries other code installed are kept.
    ScreenSeams seams = CurrentScreenSeams();
    seams.showPanel = &Zintar_PanelAnima::Show;
    seams.hidePanel = &Zintar_PanelAnima::Hide;
    SetScreenSeams(seams);
}

} // namespace zintar

/*
 * Shows short messages by taking an idle toast from a pool, or loading one from the template, and
 * running it through opening, stay and closing. Each stage starts the next: the opening's
 * completion schedules a timer, the timer starts the closing, and the closing's completion
 * switches the object off. Being switched off is what marks a toast as idle, so the manager needs
 * no list of free ones. Callbacks hold a Ref and test it, because the toast may be gone when they
 * run. A new showing or an early hide first stops the running animation and the pending timer, so
 * that two stages never overlap.
 */
#include "sdk/framework/PomeruSDK_ShowToast.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/scene/enum_setting.hpp"
#include "platform/tween/object_tweens.hpp"
#include "platform/tween/tween_manager.hpp"
#include "platform/ui/rect_layout.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/framework/PomeruSDK_ResMgr.hpp"

namespace pomeru {

using namespace platform;

namespace {

// Ties each animation to the word that stands for it in the settings; showType and hideType share
// this one table.
void typeSetting(SettingsVisitor& s, std::string_view name, PomeruSDK_ToasShowType& value) {
    enumSetting(s, name, value,
                {{PomeruSDK_ToasShowType::Scale, "scale"},
                 {PomeruSDK_ToasShowType::Fade, "fade"},
                 {PomeruSDK_ToasShowType::MoveUp, "moveUp"},
                 {PomeruSDK_ToasShowType::FadeAndMoveUp, "fadeAndMoveUp"}});
}

} // namespace

// Only the raw values are listed. speedFactor_ and moveDistance_ are derived from them in
// onCreate, so a later change to speed, moveDis or range has no effect on a toast already created.
void PomeruSDK_ShowToastBase::settings(SettingsVisitor& s) {
    typeSetting(s, "showType", showType);
    typeSetting(s, "hideType", hideType);
    s("stayTime", stayTime);
    s("range", range);
    s("speed", speed);
    s("posYPct", posYPct);
    s("txt", txt);
    s("txtPro", txtPro);
    s("initPos", initPos);
    s("time", time);
    s("moveDis", moveDis);
}

void PomeruSDK_ShowToastBase::describe(nlohmann::json& node) const {
    node["animationTime"] = AnimationTime();
    node["closePending"] = closeTimer_ != 0;
}

// With time 1 and speed 2 the factor is 0.5 and each animation lasts half a second. Speed 0 gives
// factor 0, which avoids the division and makes the duration 0.
void PomeruSDK_ShowToastBase::onCreate() {
    // The settings stay as given (a copy of this object reads them again); what they mean is worked out here.
    speedFactor_ = speed != 0 ? 1.0f / speed : 0.0f;
    moveDistance_ = moveDis * range;
    // The child named "Text" is looked up only when neither widget was set; if it is missing too,
    // showToast logs a warning instead of setting text.
    if (!txt && !txtPro) {
        if (SceneObject* child = object().find("Text")) txt = child->getComponent<Text>();
    }
}

void PomeruSDK_ShowToastBase::onDestroy() {
    cancelClose();
    // ExistingInstance is used because GetInstance could create the manager again while things are
    // being torn down.
    if (PomeruSDK_ShowToastMgr* manager = PomeruSDK_ShowToastMgr::ExistingInstance()) manager->Remove(object());
}

// Finds the object's CanvasGroup, or adds one, on the first fade and remembers it. Toasts that
// never fade get none added here.
CanvasGroup& PomeruSDK_ShowToastBase::group() {
    if (!canvasGroup) {
        canvasGroup = object().getComponent<CanvasGroup>();
        if (!canvasGroup) canvasGroup = &object().addComponent<CanvasGroup>();
    }
    return *canvasGroup;
}

// An object with a RectLayout is placed by its anchored position, any other by its transform with
// z set to 0.
void PomeruSDK_ShowToastBase::setLocalPosition(Vec2 position) {
    if (auto* rect = object().getComponent<RectLayout>()) {
        rect->setAnchoredPosition(position);
    } else {
        object().transform().setLocalPosition({position.x, position.y, 0});
    }
}

Vec2 PomeruSDK_ShowToastBase::localPosition() const {
    const Vec3 p = object().transform().localPosition();
    return {p.x, p.y};
}

void PomeruSDK_ShowToastBase::cancelClose() {
    if (closeTimer_ != 0) PomeruSDKTimer::removeTimer(closeTimer_);
    closeTimer_ = 0;
}

// A single animation lives in tween and a combined one in sequence, so both are stopped whichever
// type was playing. The handles are then emptied.
void PomeruSDK_ShowToastBase::stopAnimations() {
    tween.kill();
    sequence.kill();
    tween = {};
    sequence = {};
}

// Cancelling first keeps at most one close timer per toast, which is why one id is enough to track
// it.
void PomeruSDK_ShowToastBase::scheduleClose(float delay) {
    cancelClose();
    closeTimer_ = PomeruSDKTimer::Once(
        delay,
        [self = Ref<PomeruSDK_ShowToastBase>(this)] {
            if (PomeruSDK_ShowToastBase* toast = self.get()) {
                // This timer has fired, so its id is cleared before the closing starts; otherwise
                // PendingClose would still report it and cancelClose would try to remove it.
                toast->closeTimer_ = 0;
                toast->playClosing();
            }
        },
        &object());
}

void PomeruSDK_ShowToastBase::showToast(std::string_view des) {
    // A reused toast: its earlier animations and close have nothing more to do.
    stopAnimations();
    cancelClose();
    if (txt) {
        txt->setText(std::string(des));
    } else if (txtPro) {
        txtPro->setText(std::string(des));
    } else {
        log::warn("PomeruSDK_ShowToastBase: '{}' has no text widget for \"{}\"", object().name(), des);
    }
    // A closing by Scale leaves the object at scale 0, so a reused toast has to be brought back to
    // full size before another opening type shows it.
    object().transform().setLocalScale(Vec3::one());
    object().setActive(true);
    const float reference = PomeruSDK_ConfigData::isVertical ? 1280.0f : 720.0f;
    // With posYPct 0.3 this is 384 on a vertical layout (1280 * 0.3) and 216 on a horizontal one
    // (720 * 0.3). The two opening types that move replace it with initPos.
    setLocalPosition({0, reference * posYPct});
    playOpening();
}

// Sets the starting state for showType and animates from there. Every path ends in scheduleClose,
// without which the toast would stay active and never become idle again.
void PomeruSDK_ShowToastBase::playOpening() {
    const float duration = AnimationTime();
    TweenManager& tw = tweens();
    // The stay is counted from the end of the opening. With the default times a toast takes 1 s to
    // open, stays 1 s and takes 1 s to close.
    auto opened = [self = Ref<PomeruSDK_ShowToastBase>(this)] {
        if (PomeruSDK_ShowToastBase* toast = self.get()) toast->scheduleClose(toast->stayTime);
    };
    SceneObject& obj = object();
    switch (showType) {
    case PomeruSDK_ToasShowType::Scale:
        obj.transform().setLocalScale(Vec3::zero());
        tween = tweens::scale(tw, obj, 1.0f, duration).ease(Ease::OutBack).onComplete(opened);
        break;
    case PomeruSDK_ToasShowType::Fade: {
        CanvasGroup& g = group();
        g.setAlpha(0);
        Ref<CanvasGroup> ref(&g);
        // The getter and setter hold a Ref to the group, so a group removed in mid-fade is
        // skipped; the getter then answers 1.
        tween = tw.to([ref] { return ref ? ref->alpha() : 1.0f; },
                      [ref](float a) {
                          if (ref) ref->setAlpha(a);
                      },
                      1.0f, duration)
                    .ease(Ease::OutBack)
                    .target(&obj, obj.lifetime())
                    .onComplete(opened);
        break;
    }
    case PomeruSDK_ToasShowType::MoveUp:
        setLocalPosition(initPos);
        tween = tweens::localMove(tw, obj, {initPos.x, initPos.y + moveDistance_, 0}, duration)
                    .ease(Ease::OutBack)
                    .onComplete(opened);
        break;
    case PomeruSDK_ToasShowType::FadeAndMoveUp: {
        CanvasGroup& g = group();
        setLocalPosition(initPos);
        g.setAlpha(0);
        Ref<CanvasGroup> ref(&g);
        Sequence seq = tw.sequence();
        // The move is appended and the fade joined to it, so both run side by side. The completion
        // hangs on the sequence, so the close is scheduled once for the pair.
        seq.append(tweens::localMove(tw, obj, {initPos.x, initPos.y + moveDistance_, 0}, duration).ease(Ease::OutBack));
        seq.join(tw.to([ref] { return ref ? ref->alpha() : 1.0f; },
                       [ref](float a) {
                           if (ref) ref->setAlpha(a);
                       },
                       1.0f, duration)
                     .target(&obj, obj.lifetime()));
        seq.target(&obj, obj.lifetime()).onComplete(opened);
        sequence = seq;
        break;
    }
    default:
        // No animation to wait for: shown as it is, and switched off after its stay.
        scheduleClose(stayTime);
        break;
    }
}

void PomeruSDK_ShowToastBase::hideQuick() {
    stopAnimations();
    cancelClose();
    playClosing();
}

// Reached from the close timer and from hideQuick. The object is switched off only when the
// closing completes, so a toast that is still closing is not picked for reuse.
void PomeruSDK_ShowToastBase::playClosing() {
    stopAnimations();
    const float duration = AnimationTime();
    TweenManager& tw = tweens();
    SceneObject& obj = object();
    auto closed = [self = Ref<PomeruSDK_ShowToastBase>(this)] {
        if (PomeruSDK_ShowToastBase* toast = self.get()) toast->object().setActive(false);
    };
    switch (hideType) {
    case PomeruSDK_ToasShowType::Scale:
        tween = tweens::scale(tw, obj, 0.0f, duration).ease(Ease::InBack).onComplete(closed);
        break;
    case PomeruSDK_ToasShowType::Fade: {
        Ref<CanvasGroup> ref(&group());
        tween = tw.to([ref] { return ref ? ref->alpha() : 1.0f; },
                      [ref](float a) {
                          if (ref) ref->setAlpha(a);
                      },
                      0.0f, duration)
                    .target(&obj, obj.lifetime())
                    .onComplete([closed, ref] {
                        // The alpha goes back to 1 before the object is switched off, so that a
                        // next showing that does not fade is not left transparent.
                        if (ref) ref->setAlpha(1);
                        closed();
                    });
        break;
    }
    case PomeruSDK_ToasShowType::MoveUp:
        tween = tweens::localMove(tw, obj, {initPos.x, initPos.y + moveDistance_, 0}, duration)
                    .ease(Ease::InBack)
                    .onComplete(closed);
        break;
    case PomeruSDK_ToasShowType::FadeAndMoveUp: {
        Ref<CanvasGroup> ref(&group());
        // The move starts from where the toast stands. After a full FadeAndMoveUp opening from y 0
        // with distance 100 it rises from 100 to 200; hidden halfway, it goes on from the height
        // it had reached.
        const Vec2 from = localPosition();
        Sequence seq = tw.sequence();
        seq.append(tweens::localMove(tw, obj, {from.x, from.y + moveDistance_, 0}, duration).ease(Ease::InBack));
        seq.join(tw.to([ref] { return ref ? ref->alpha() : 1.0f; },
                       [ref](float a) {
                           if (ref) ref->setAlpha(a);
                       },
                       0.0f, duration)
                     .target(&obj, obj.lifetime()));
        seq.target(&obj, obj.lifetime()).onComplete(closed);
        sequence = seq;
        break;
    }
    default: closed(); break;
    }
}

// Clears the pool on a change of game, drops dead entries, then reuses the first idle toast or
// loads a new one. The pool has no upper limit: it grows to the largest number of toasts shown at
// the same time.
PomeruSDK_ShowToastBase* PomeruSDK_ShowToastMgr::showToast(std::string_view des) {
    if (PomeruSDK_GlobalValue::GameName != curGameName) {
        // The template comes from the game's folder: a new game name needs new toasts.
        const auto old = std::move(toastPool);
        toastPool.clear();
        for (const auto& t : old) {
            if (t) t->destroy();
        }
        curGameName = PomeruSDK_GlobalValue::GameName;
    }
    // The search below dereferences each entry without testing it, so empty and dying ones must be
    // gone first.
    std::erase_if(toastPool, [](const Ref<SceneObject>& t) { return !t || t->isDestroying(); });
    PomeruSDK_ShowToastBase* toast = nullptr;
    for (const auto& t : toastPool) {
        if (t->activeSelf()) continue;
        // An inactive object without the component leaves toast null, and the search goes on.
        if ((toast = t->getComponent<PomeruSDK_ShowToastBase>())) break;
    }
    if (!toast) {
        SceneObject* made = PomeruSDK_ResMgr::GetInstance().Load<SceneObject>(kTemplate, true);
        if (!made) {
            log::error("PomeruSDK_ShowToastMgr: no toast template '{}'; \"{}\" is not shown",
                       PomeruSDK_ResMgr::FolderPath(kTemplate, false), des);
            return nullptr;
        }
        made->setParent(&object(), false);
        toastPool.emplace_back(made);
        toast = made->getComponent<PomeruSDK_ShowToastBase>();
        if (!toast) {
            log::error("PomeruSDK_ShowToastMgr: the toast template has no PomeruSDK_ShowToastBase");
            return nullptr;
        }
    }
    toast->showToast(des);
    toast->object().setAsLastSibling();
    return toast;
}

void PomeruSDK_ShowToastMgr::HideAllToast() {
    // Works on a copy: a toast without a closing animation is switched off inside hideQuick, and
    // code run by that may change the pool.
    const auto pool = toastPool;
    for (const auto& t : pool) {
        if (!t || t->isDestroying() || !t->activeSelf()) continue;
        if (auto* toast = t->getComponent<PomeruSDK_ShowToastBase>()) toast->hideQuick();
    }
}

// Matches by address and drops empty references along the way. An object that is not in the pool
// is simply not found.
void PomeruSDK_ShowToastMgr::Remove(const SceneObject& toast) {
    std::erase_if(toastPool, [&toast](const Ref<SceneObject>& t) { return !t || t.get() == &toast; });
}

} // namespace pomeru

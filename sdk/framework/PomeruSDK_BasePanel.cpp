/*
 * Drives a panel from creation through opening to closing, with tweens on a backdrop and a window.
 * ShowMe and CloseMe start a phase; ShowOver and CloseOver end it, reached at once when nothing
 * animates the window, otherwise from the completion callback of the window's tween. The
 * backdrop's fade runs alongside and is never waited for. All tweens carry the panel's tweenID, so
 * one call stops them together. onCreate has to run before ShowMe, because it sets that id and
 * records the window scale that the opening returns to.
 */
#include "sdk/framework/PomeruSDK_BasePanel.hpp"

#include <nlohmann/json.hpp>

#include <atomic>

#include "platform/scene/enum_setting.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/tween/object_tweens.hpp"
#include "platform/tween/tween_manager.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_layout.hpp"
#include "sdk/framework/PomeruSDK_UIManager.hpp"

namespace pomeru {

using namespace platform;

namespace {

// Counts up from 1 and never reuses a number, so the first id is "1panelTween" and killing one
// panel's tweens leaves those of the others running.
std::uint64_t nextPanelNumber() {
    static std::uint64_t number = 0;
    return ++number;
}

// Alpha 0 keeps the image invisible while the object still has a graphic to catch touches.
Image& transparentImage(SceneObject& object) {
    auto& image = object.addComponent<Image>();
    image.setColor({1, 1, 1, 0});
    return image;
}

} // namespace

void PomeruSDK_BasePanel::settings(SettingsVisitor& s) {
    s("bg", bg);
    s("bgOpacity", bgOpacity);
    s("window", window);
    enumSetting(s, "popType", popType,
                {{PomeruSDK_PopType::None, "None"},
                 {PomeruSDK_PopType::Scale, "Scale"},
                 {PomeruSDK_PopType::Fade, "Fade"},
                 {PomeruSDK_PopType::Custom, "Custom"}});
    s("showTime", showTime);
    s("closeTime", closeTime);
    s("needCleanAfterClose", needCleanAfterClose);
    s("blockInput", blockInput);
    s("needInputLayer", needInputLayer);
    s("touchBgClose", touchBgClose);
}

void PomeruSDK_BasePanel::describe(nlohmann::json& node) const {
    node["panelKey"] = panelKey;
    node["isShow"] = _isShow;
    node["isShowOver"] = _isShowOver;
    node["isClose"] = _isClose;
    node["isCloseOver"] = _isCloseOver;
}

void PomeruSDK_BasePanel::onCreate() {
    tweenID = std::to_string(nextPanelNumber()) + "panelTween";
    if (blockInput && !object().getComponent<Image>()) transparentImage(object());
    // The layer stays on from creation until ShowOver turns it off.
    if (needInputLayer) ShowInputLayer(true);
    if (SceneObject* w = window.get()) {
        const Vec3 p = w->transform().localPosition();
        _windowX = p.x;
        _windowY = p.y;
        _windowScale = w->transform().localScale();
        // The Fade animation and the Scale closing change alpha through this group, so a window
        // without one gets it here.
        _windGroup = w->getComponent<CanvasGroup>();
        if (!_windGroup) _windGroup = &w->addComponent<CanvasGroup>();
    }
    if (Image* backdrop = bg.get(); backdrop && touchBgClose && !backdrop->object().getComponent<Button>()) {
        auto& button = backdrop->object().addComponent<Button>();
        button.setTransition(SelectableTransition::None);
        // The key is read at the click, so it may be assigned after onCreate; the Ref guards
        // against a panel that is already gone.
        button.onClick.add([self = Ref<PomeruSDK_BasePanel>(this)] {
            if (self) PomeruSDK_UIManager::GetInstance().HidePanel(self->panelKey);
        });
    }
}

void PomeruSDK_BasePanel::onDestroy() {
    StopTweens();
    // A panel without a key has no name to give up. Passing the panel itself lets the manager tell
    // it from another one under the same key.
    if (!panelKey.empty()) PomeruSDK_UIManager::GetInstance().RemovePanel(panelKey, *this);
    _inputLayer.reset();
}

// The layer is created on first use, then only switched on and off.
void PomeruSDK_BasePanel::ShowInputLayer(bool on) {
    SceneObject* layer = _inputLayer.get();
    if (!on) {
        if (layer) layer->setActive(false);
        return;
    }
    if (!layer) {
        layer = &world().createObject(std::string(kInputLayer));
        layer->setParent(&object(), false);
        // Stretched over the panel in its own units, whatever the screen's pixels.
        auto& rect = layer->addComponent<RectLayout>();
        rect.setAnchors({0, 0}, {1, 1});
        rect.setSizeDelta({0, 0});
        rect.setAnchoredPosition({0, 0});
        transparentImage(*layer);
        _inputLayer = layer;
    }
    layer->transform().setLocalPosition(Vec3::zero());
    // Moved to the end each time, so it also covers children added since it was last shown.
    layer->setAsLastSibling();
    layer->setActive(true);
}

void PomeruSDK_BasePanel::StopTweens() {
    if (auto* tw = world().service<TweenManager>()) tw->kill(tweenID);
}

void PomeruSDK_BasePanel::ShowMe() {
    // A repeated call while opening or open must not restart the animation.
    if (_isShow || _isShowOver) return;
    _isShow = true;
    _isClose = _isShowOver = _isCloseOver = false;
    object().setActive(true);
    StopTweens();
    TweenManager& tw = tweens();
    if (Image* backdrop = bg.get()) {
        Color c = backdrop->color();
        c.a = 0;
        backdrop->setColor(c);
        // bgOpacity runs from 0 to 255 and alpha from 0 to 1, so 51 fades to 0.2 and the default
        // 255 to 1.
        tweens::fade(tw, *backdrop, bgOpacity / 255.0f, showTime).id(tweenID);
    }
    SceneObject* w = window.get();
    if (!w) return ShowOver();
    Ref<PomeruSDK_BasePanel> self(this);
    switch (popType) {
    case PomeruSDK_PopType::Scale:
        w->transform().setLocalScale(Vec3::zero());
        tweens::scale(tw, *w, _windowScale, showTime)
            .ease(Ease::OutBack)
            .id(tweenID)
            .onComplete([self, w = Ref<SceneObject>(w)] {
                if (!self) return;
                // OutBack overshoots on its way, so the recorded scale is set exactly at the end.
                if (w) w->transform().setLocalScale(self->_windowScale);
                self->ShowOver();
            });
        break;
    case PomeruSDK_PopType::Fade:
        if (CanvasGroup* group = _windGroup.get()) {
            group->setAlpha(0);
            tweens::fade(tw, *group, _windowOpacity, showTime).id(tweenID).onComplete([self] {
                if (!self) return;
                if (CanvasGroup* g = self->_windGroup.get()) g->setAlpha(self->_windowOpacity);
                self->ShowOver();
            });
        } else {
            ShowOver();
        }
        break;
    // An override has to call ShowOver itself; until then the panel counts as opening and an input
    // layer that is on stays on.
    case PomeruSDK_PopType::Custom: _customShow(); break;
    default: ShowOver(); break;
    }
}

void PomeruSDK_BasePanel::ShowOver() {
    _isShow = false;
    _isShowOver = true;
    // The hook runs with the panel already marked open but before the input layer is lifted.
    onShowPanel();
    ShowInputLayer(false);
}

void PomeruSDK_BasePanel::CloseMe() {
    if (_isClose || _isCloseOver) return;
    _isClose = true;
    // An opening still running would otherwise end later and mark the closing panel open.
    StopTweens();
    _isShow = false;
    TweenManager& tw = tweens();
    if (Image* backdrop = bg.get(); backdrop && closeTime > 0) tweens::fade(tw, *backdrop, 0.0f, closeTime).id(tweenID);
    SceneObject* w = window.get();
    if (!w) return CloseOver();
    ShowInputLayer(true);
    Ref<PomeruSDK_BasePanel> self(this);
    switch (popType) {
    case PomeruSDK_PopType::Scale: {
        // Scale and fade run joined in one sequence, so CloseOver is called once, after both.
        Sequence seq = tw.sequence();
        seq.append(tweens::scale(tw, *w, 0.0f, closeTime).ease(Ease::InBack));
        if (CanvasGroup* group = _windGroup.get())
            seq.join(tweens::fade(tw, *group, 0.0f, closeTime).ease(Ease::Linear));
        seq.id(tweenID).target(&object(), object().lifetime()).onComplete([self, w = Ref<SceneObject>(w)] {
            if (!self) return;
            if (w) w->transform().setLocalScale(Vec3::zero());
            self->CloseOver();
        });
        break;
    }
    case PomeruSDK_PopType::Fade:
        if (CanvasGroup* group = _windGroup.get()) {
            tweens::fade(tw, *group, 0.0f, closeTime).id(tweenID).onComplete([self] {
                if (!self) return;
                if (CanvasGroup* g = self->_windGroup.get()) g->setAlpha(0);
                self->CloseOver();
            });
        } else {
            CloseOver();
        }
        break;
    case PomeruSDK_PopType::Custom: _customClose(); break;
    default: CloseOver(); break;
    }
}

void PomeruSDK_BasePanel::CloseOver() {
    _isClose = false;
    _isCloseOver = true;
    // Runs before the object is destroyed or switched off, so closeEvent still finds the panel in
    // place.
    onClose();
    StopTweens();
    if (needCleanAfterClose) {
        object().destroy();
    } else {
        // A kept panel would otherwise stay on as an invisible blocker under its input layer.
        object().setActive(false);
    }
}

// closeEvent is called only from here, so an override that skips this version silences it.
void PomeruSDK_BasePanel::onClose() {
    if (closeEvent) closeEvent();
}

} // namespace pomeru

// The base component of the SDK's full-screen panels: backdrop fade, window opening and closing animations, an input
// layer while it animates, closing on a backdrop touch, and destruction after closing.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"

namespace pomeru {

enum class PomeruSDK_PopType { None = 0, Scale = 1, Fade = 2, Custom = 3 };

// Created (input layer on) → opening (`_isShow`) → open (`_isShowOver`) → closing (`_isClose`) → closed
// (`_isCloseOver`), then destroyed, or switched off when it is kept. The engine's own onShow and onHide hooks are
// about the object's activity: the panel's reactions to its opening and to its hiding are `onShowPanel` and
// `onHidePanel`.
class PomeruSDK_BasePanel : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_BasePanel";
    static constexpr std::string_view kInputLayer = "_inputLayer";

    platform::Ref<platform::Image> bg;
    float bgOpacity = 255;
    platform::Ref<platform::SceneObject> window;
    PomeruSDK_PopType popType = PomeruSDK_PopType::None;
    float showTime = 0.2f;
    float closeTime = 0.2f;
    bool needCleanAfterClose = true;
    bool blockInput = false;
    bool needInputLayer = true;
    bool touchBgClose = false;
    std::function<void()> closeEvent;

    platform::Ref<platform::SceneObject> _inputLayer;
    float _windowX = 0;
    float _windowY = 0;
    platform::Vec3 _windowScale{1, 1, 1};
    float _windowOpacity = 1;
    platform::Ref<platform::CanvasGroup> _windGroup;
    bool _isShow = false;
    bool _isClose = false;
    bool _isShowOver = false;
    bool _isCloseOver = false;
    std::string panelKey;
    std::string tweenID;

    // The creation step; a subclass that overrides it calls this one.
    void onCreate() override;
    // The destruction step: forgets the panel's name while it is the panel registered under it.
    void onDestroy() override;

    // Calls `closeEvent` when set.
    virtual void onClose();
    virtual void onShowPanel() {}
    // Never called by the framework.
    virtual void onHidePanel() {}
    virtual void ShowMe();
    virtual void CloseMe();
    // `Custom` animations: the defaults end the opening or closing at once; an override ends them itself.
    virtual void _customShow() { ShowOver(); }
    virtual void _customClose() { CloseOver(); }
    // Hooks for subclasses; the framework calls neither.
    virtual void OnInit() {}
    virtual void OnInit(const std::any&) {}

    void settings(platform::SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;

protected:
    void ShowOver();
    void CloseOver();

private:
    void ShowInputLayer(bool on);
    void StopTweens();
};

} // namespace pomeru

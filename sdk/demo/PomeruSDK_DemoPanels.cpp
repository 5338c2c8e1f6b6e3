/*
 * Wires one button for a named panel, four for toasts and one for the busy overlay, each ending in
 * a line written by Say. The panel and toast objects belong to the SDK, so this section keeps no
 * pointer to them between clicks. Toast opens the template and replays it with the chosen
 * animation, while Busy pairs the overlay with a timer that takes it down.
 */
#include "sdk/demo/PomeruSDK_DemoPanels.hpp"

#include <spdlog/fmt/fmt.h>

#include "platform/scene/ref.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"
#include "sdk/framework/PomeruSDK_CommonSimpleTool.hpp"
#include "sdk/framework/PomeruSDK_ShowToast.hpp"
#include "sdk/framework/PomeruSDK_UIManager.hpp"

namespace pomeru {

using namespace platform;

void PomeruSDK_DemoPanels::settings(SettingsVisitor& s) {
    PomeruSDK_DemoSection::settings(s);
    s("panelName", panelName);
    s("busySeconds", busySeconds);
}

void PomeruSDK_DemoPanels::onCreate() {
    // The lambda reads panelName at the click, so a name changed after creation is the one opened.
    OnButton("Buttons/OpenPanel", [this] {
        PomeruSDK_UIManager::GetInstance().ShowPanel<PomeruSDK_BasePanel>(panelName);
        Say(fmt::format("ShowPanel(\"{}\")", panelName), fmt::format("ShowPanel(\"{}\")", panelName));
    });
    OnButton("Buttons/ToastScale", [this] { Toast(1, "缩放弹出的提示", "A toast that scales in"); });
    OnButton("Buttons/ToastFade", [this] { Toast(2, "淡入的提示", "A toast that fades in"); });
    OnButton("Buttons/ToastMoveUp", [this] { Toast(3, "上移出现的提示", "A toast that moves up"); });
    OnButton("Buttons/ToastFadeMoveUp", [this] { Toast(4, "淡入并上移的提示", "A toast that fades and moves up"); });
    OnButton("Buttons/Busy", [this] { Busy(); });
    Say("面板按名称加载，提示和加载遮罩在 SDK 画布上",
        "Panels load by name; toasts and the busy overlay sit on the SDK canvas");
}

void PomeruSDK_DemoPanels::Toast(int kind, std::string_view zh, std::string_view en) {
    const std::string text = Tr(zh, en);
    // This first call yields the toast object; without one there is nothing to set an animation
    // on.
    PomeruSDK_ShowToastBase* toast = PomeruSDK_CommonSimpleTool::ShowToast(text);
    if (!toast) {
        Say("提示模板不可用", "The toast template cannot be had");
        return;
    }
    // The same toast opened again with the chosen animation.
    toast->showType = static_cast<PomeruSDK_ToasShowType>(kind);
    toast->hideType = toast->showType;
    toast->showToast(text);
    // The buttons pass kinds 1 to 4, so the empty entry at 0 keeps names and numbers in step: kind
    // 3 reads "MoveUp". A kind above 4 would read past the array.
    constexpr std::string_view kKinds[] = {"", "Scale", "Fade", "MoveUp", "FadeAndMoveUp"};
    Say(fmt::format("ShowToast，动画 {}", kKinds[kind]), fmt::format("ShowToast, animation {}", kKinds[kind]));
}

void PomeruSDK_DemoPanels::Busy() {
    PomeruSDK_CommonSimpleTool::ShowLoading();
    // Not bound to the section: switching tabs hides it, and the overlay must still go.
    PomeruSDKTimer::Once(busySeconds, [] { PomeruSDK_CommonSimpleTool::HideLoading(); });
    Say(fmt::format("ShowLoading，{} 秒后 HideLoading", busySeconds),
        fmt::format("ShowLoading, HideLoading after {} s", busySeconds));
}

} // namespace pomeru

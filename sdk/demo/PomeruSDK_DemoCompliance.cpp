#include "sdk/demo/PomeruSDK_DemoCompliance.hpp"

#include "platform/scene/scene_object.hpp"
#include "sdk/services/PomeruSDKManager.hpp"

namespace pomeru {

using namespace platform;

void PomeruSDK_DemoCompliance::settings(SettingsVisitor& s) {
    PomeruSDK_DemoSection::settings(s);
    s("stagePath", stagePath);
    s("agePath", agePath);
    s("privacyPath", privacyPath);
}

void PomeruSDK_DemoCompliance::onCreate() {
    const auto on = [this](std::string_view path, auto call, std::string_view zh, std::string_view en) {
        OnButton(path, [this, call, zh, en] {
            PomeruSDKManager* sdk = PomeruSDKManager::GetInstance();
            if (!sdk) return;
            call(*sdk);
            Say(zh, en);
        });
    };
    on(
        "Buttons/IsbnShow", [this](PomeruSDKManager& sdk) { sdk.ShowIsbn(object().find(stagePath)); },
        "ShowIsbn：版号横幅", "ShowIsbn: publication-number banner");
    on(
        "Buttons/IsbnHide", [](PomeruSDKManager& sdk) { sdk.HideIsbn(); }, "HideIsbn：横幅隐藏",
        "HideIsbn: banner hidden");
    on(
        "Buttons/Age", [this](PomeruSDKManager& sdk) { sdk.showAge(object().find(agePath), object().find(stagePath)); },
        "showAge：适龄提示", "showAge: age badge and notice");
    on(
        "Buttons/PrivacyBadge", [this](PomeruSDKManager& sdk) { sdk.showYinsiIcon(object().find(privacyPath)); },
        "showYinsiIcon：隐私图标", "showYinsiIcon: privacy badge");
    on(
        "Buttons/PrivacyDialog", [](PomeruSDKManager& sdk) { sdk.showYSConfirm(0, nullptr); },
        "showYSConfirm：隐私对话框", "showYSConfirm: privacy dialog");
    on(
        "Buttons/Verify", [](PomeruSDKManager& sdk) { sdk.showVerified(); }, "showVerified：实名认证",
        "showVerified: real-name verification");
    Say("合规界面由门面打开（宿主开关决定是否显示）", "The facade opens the overlays (the host's switches decide)");
}

} // namespace pomeru

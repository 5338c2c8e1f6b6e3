/*
 * Opens each compliance overlay through PomeruSDKManager and then tells the user whether it
 * appeared. The publication banner reports this by its return value and verification by a flag;
 * for the badges and the dialog the code searches the scene for the object right after the call.
 * The places for the banner and the badges come from settings and are looked up under this section
 * at each press.
 */
#include "sdk/demo/PomeruSDK_DemoCompliance.hpp"

#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "sdk/services/PomeruSDKManager.hpp"

namespace pomeru {

using namespace platform;

namespace {
// Where the overlays appear, as the facade places them.
constexpr std::string_view kAgeBadge = "pomeru_shiling";
constexpr std::string_view kPrivacyBadge = "pomeru_yinsiIcon";
// A path from the world's root, unlike the two badge names, which are looked up under their slot.
constexpr std::string_view kPrivacyDialog = "Canvas/yinsiConfirm";
} // namespace

void PomeruSDK_DemoCompliance::settings(SettingsVisitor& s) {
    // The base section's settings go first, then the three paths, so a scene can move the overlays
    // without a code change.
    PomeruSDK_DemoSection::settings(s);
    s("stagePath", stagePath);
    s("agePath", agePath);
    s("privacyPath", privacyPath);
}

void PomeruSDK_DemoCompliance::onCreate() {
    // Each overlay is shown only when the host's switches allow it; the result line says which happened.
    OnButton("Buttons/IsbnShow", [this] {
        PomeruSDKManager* sdk = PomeruSDKManager::GetInstance();
        if (!sdk) return;
        // The stage is passed on without a check, so a wrong stagePath reaches ShowIsbn as null.
        if (sdk->ShowIsbn(object().find(stagePath))) {
            Say("ShowIsbn：显示宿主的版号文字", "ShowIsbn: the host's publication number is shown");
        } else {
            Say("ShowIsbn：宿主没有版号，不显示", "ShowIsbn: the host has no publication number");
        }
    });
    OnButton("Buttons/IsbnHide", [this] {
        if (PomeruSDKManager* sdk = PomeruSDKManager::GetInstance()) sdk->HideIsbn();
        Say("HideIsbn：横幅已隐藏", "HideIsbn: banner hidden");
    });
    OnButton("Buttons/Age", [this] {
        PomeruSDKManager* sdk = PomeruSDKManager::GetInstance();
        SceneObject* slot = object().find(agePath);
        // Without a facade or a slot the press does nothing and the previous result line stays.
        if (!sdk || !slot) return;
        sdk->showAge(slot, nullptr);
        // The result of showAge is read from the scene: a badge under the slot means it was shown.
        // The name must therefore match the one the facade gives its badge.
        if (slot->find(kAgeBadge)) {
            Say("showAge：适龄图标（点击它看提示）", "showAge: the age badge (press it for the notice)");
        } else {
            Say("showAge：宿主关闭了适龄提示", "showAge: the host has the age notice off");
        }
    });
    OnButton("Buttons/PrivacyBadge", [this] {
        PomeruSDKManager* sdk = PomeruSDKManager::GetInstance();
        SceneObject* slot = object().find(privacyPath);
        if (!sdk || !slot) return;
        sdk->showYinsiIcon(slot);
        // The same test as for the age badge, with the privacy badge's name and slot.
        if (slot->find(kPrivacyBadge)) {
            Say("showYinsiIcon：隐私图标（点击它看隐私政策）",
                "showYinsiIcon: the privacy badge (press it for the policy)");
        } else {
            Say("showYinsiIcon：宿主关闭了隐私协议", "showYinsiIcon: the host has privacy off");
        }
    });
    OnButton("Buttons/PrivacyDialog", [this] {
        PomeruSDKManager* sdk = PomeruSDKManager::GetInstance();
        if (!sdk) return;
        // 1: the confirmation form, asked until the player accepts it.
        sdk->showYSConfirm(1, nullptr);
        // The dialog is sought in the whole world because it is placed under the canvas, outside
        // this section. Its absence covers two cases, privacy switched off and already accepted,
        // which the message cannot tell apart.
        if (world().find(kPrivacyDialog)) {
            Say("showYSConfirm(1)：隐私确认对话框", "showYSConfirm(1): the privacy confirmation");
        } else {
            Say("showYSConfirm(1)：隐私协议已关闭或已同意", "showYSConfirm(1): privacy is off or already accepted");
        }
    });
    OnButton("Buttons/Verify", [this] {
        PomeruSDKManager* sdk = PomeruSDKManager::GetInstance();
        if (!sdk) return;
        sdk->showVerified();
        // The outer pointer is the facade and the inner one its own member, whose flag selects the
        // text. The line says that a check was requested, not how it ended.
        if (sdk->sdk->isVerified) {
            Say("showVerified：向服务查询，需要时弹出实名表单",
                "showVerified: the service is asked; the form comes if needed");
        } else {
            Say("showVerified：宿主不要求实名认证", "showVerified: the host asks for no verification");
        }
    });
    Say("合规界面由门面打开（宿主开关决定是否显示）", "The facade opens the overlays (the host's switches decide)");
}

} // namespace pomeru

// The tracking debug overlay: a developer panel opened by 15 quick taps in the top-left corner that lists every key of
// typed storage with its value (edit, delete), adds coins, wipes the store and switches test video mode. It is a cheat
// panel: it works only in developer mode.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace platform {
class InputField;
class ScrollRect;
class SceneObject;
class Text;
class Toggle;
} // namespace platform

namespace pomeru {

class PomeruSDK_BuriedPointInfoManager final : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_BuriedPointInfoManager";
    static constexpr std::string_view kPanelPath = "prefab/layer/BuriedPointInfoPanel";
    static constexpr std::string_view kPanelButtonName = "showBuriedPointInfoBtn";
    static constexpr std::string_view kLogButtonName = "showLogBtn";

    static PomeruSDK_BuriedPointInfoManager* instance();

    platform::Ref<platform::SceneObject> showBuriedPointInfoBtnObj;
    platform::Ref<platform::SceneObject> showLogBtnObj;
    bool isTouch = false;
    float time = 0;
    float stayTime = 2.5f;
    bool IsStartTimeIn = false;
    std::int32_t touchTimes = 0;
    std::int32_t touchTargetTimes = 15;

    void touchTimesAdd();
    void ShowBuriedPointInfoPanel();
    // Shows the panel shortcut button when `isShow` is false, hides it when true.
    void BaseCloseOrShowBuriedPointInfoPanel(bool isShow);
    void ShowBuriedPointBtn(bool isShow);
    void ShowLogBtn(bool isShow);
    // The log view is not part of this SDK.
    void ShowLogInfoPanel() {}

    void onCreate() override;
    void onFrame() override;
    void onDestroy() override;
    void describe(nlohmann::json& out) const override;

private:
    platform::SceneObject& makeShortcut(std::string_view name, std::string_view text, float fromTop);
    static void ResetStatics();
    static inline platform::Ref<PomeruSDK_BuriedPointInfoManager> instance_;
};

class PomeruSDK_BuriedPointInfoPanel final : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_BuriedPointInfoPanel";
    // Height of one storage row.
    static constexpr float kRowHeight = 138;
    // "addCoin" adds a whole number of coins from 1 to this.
    static constexpr std::int32_t kMaxAddCoin = 10'000'000;

    static PomeruSDK_BuriedPointInfoPanel* instance();

    platform::Ref<platform::SceneObject> itemPre;
    platform::Ref<platform::SceneObject> itemPa;
    platform::Ref<platform::InputField> edi_AddGoldVal;
    platform::Ref<platform::Toggle> tog_ShowBtn;
    platform::Ref<platform::Toggle> tog_ShowLogBtn;
    platform::Ref<platform::Text> lab_videoTestStatue;

    void ShowStorageInfo();
    void ButtonClick(std::string_view eveName);

    // The coins "addCoin" adds for `text`, or std::nullopt when it is not a whole number from 1 to kMaxAddCoin.
    static std::optional<std::int32_t> coinAmount(std::string_view text);

    void settings(platform::SettingsVisitor& s) override;
    void onStart() override;
    void onDestroy() override;
    void describe(nlohmann::json& out) const override;

private:
    void showVideoStatue();
    bool started_ = false;
    bool listening_ = false;
    static void ResetStatics();
    static inline platform::Ref<PomeruSDK_BuriedPointInfoPanel> instance_;
};

class PomeruSDK_BuriedPointInfoItem final : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_BuriedPointInfoItem";

    platform::Ref<platform::SceneObject> btn_cancel;
    platform::Ref<platform::SceneObject> btn_fixed;
    platform::Ref<platform::InputField> edi_val;
    platform::Ref<platform::Toggle> tog_check;
    platform::Ref<platform::SceneObject> scrollView;
    platform::Ref<platform::SceneObject> scrollView_content;
    platform::Ref<platform::Text> lab_scrollView;
    platform::Ref<platform::Text> lab_keyName;
    std::string keyName;

    void InitInfo(const std::string& keyName, const std::string& typeName);
    void setTxtVal(const std::string& txt);

    void settings(platform::SettingsVisitor& s) override;
    void onCreate() override;
    void describe(nlohmann::json& out) const override;

private:
    void showView(bool view);
    bool bound_ = false;
};

} // namespace pomeru

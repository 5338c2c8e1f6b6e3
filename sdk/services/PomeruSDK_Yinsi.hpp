// The privacy dialog: the confirmation form (accept, decline, the two documents), the privacy policy page (a text
// from the document store) and the user agreement page (up to 12 downloaded pictures, one under the other).
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text.hpp"

namespace pomeru {

class PomeruSDK_Yinsi : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_Yinsi";
    static constexpr std::string_view kTemplate = "prefab/other/yinsiConfirm";
    static constexpr std::string_view kAcceptedKey = "pomeru_huawei_needShowOk";
    static constexpr int kMaxPages = 12;
    // Shown on a page whose document did not come.
    static constexpr std::string_view kLoadFailed = "加载失败，请检查网络";

    platform::Ref<platform::Text> ysContent;
    platform::Ref<platform::RectLayout> userContent;
    platform::Ref<platform::SceneObject> ysNd;
    platform::Ref<platform::SceneObject> userDescNd;
    platform::Ref<platform::SceneObject> confirm;

    void settings(platform::SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onCreate() override;

    void hideConfirm();
    // "1": the agreement page; anything else: the privacy policy page.
    void showDetial(std::string_view type);
    // Loads page `index` (1 to 12) of `path` + index + ".jpg", then the next; a page that does not come ends it.
    void setImage(const std::string& path, int index);
    void showUserDesc();
    // Accepts the policy for good and closes the dialog.
    void sureClick();
    // The buttons, by name: "sure", "no", "yinsi", "user", "closeYS", "closeUserDesc".
    void clickCall(std::string_view type);

    // Base URL + "/comm/company/" + folder + "/app/src/main/assets/".
    static std::string documentRoot();
    // The document folder of a company name: the deployment's table, else "pomeru".
    static std::string folderFor(std::string_view companyName);

    int pagesLoaded() const { return pagesLoaded_; }
    int pagesAsked() const { return pagesAsked_; }

private:
    void showPageMessage(platform::SceneObject* page, std::string_view text);
    void addPage(int index, int width, int height, const std::string& texture);

    int pagesLoaded_ = 0;
    int pagesAsked_ = 0;
    bool policyLoading_ = false;
};

} // namespace pomeru

/*
 * Runs a dialog with a confirmation form and two document pages, a policy text and a set of
 * agreement pictures. onCreate routes the buttons through clickCall, which accepts, opens a page
 * or closes one. showDetial fetches the text in one request or starts the picture chain in
 * setImage, where addPage places each page that arrives before the next is asked for. Answers come
 * later, when the dialog may be gone, so the callbacks test their reference first.
 */
#include "sdk/services/PomeruSDK_Yinsi.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#include "platform/core/log.hpp"
#include "platform/render/renderer.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/key_value_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/content_size_fitter.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"
#include "sdk/services/PomeruSDK_ComplianceNet.hpp"

namespace pomeru {

namespace log = platform::log;
using platform::SceneObject;

namespace {

// The deployment's company table; this build has none, so every name reads the default folder.
struct CompanyFolder {
    std::string_view company;
    std::string_view folder;
};
constexpr CompanyFolder kCompanyFolders[] = {{"", ""}};

} // namespace

// Compares the whole name, case included. A row with an empty company is skipped, so an empty name
// gets the default folder instead of matching such a row.
std::string PomeruSDK_Yinsi::folderFor(std::string_view companyName) {
    for (const auto& entry : kCompanyFolders)
        if (!entry.company.empty() && entry.company == companyName) return std::string(entry.folder);
    return "pomeru";
}

std::string PomeruSDK_Yinsi::documentRoot() {
    return compliance_net::documentBaseUrl() + "/comm/company/" + folderFor(PomeruSDK_ConfigData::companyName) +
           "/app/src/main/assets/";
}

void PomeruSDK_Yinsi::settings(platform::SettingsVisitor& s) {
    s("ysContent", ysContent);
    s("userContent", userContent);
    s("ysNd", ysNd);
    s("userDescNd", userDescNd);
    s("confirm", confirm);
}

void PomeruSDK_Yinsi::describe(nlohmann::json& node) const {
    node["pagesLoaded"] = pagesLoaded_;
    node["pagesAsked"] = pagesAsked_;
    node["policyLoading"] = policyLoading_;
}

// References already set are kept; the lookups by path only fill the missing ones. A button whose
// path is not in the dialog is skipped.
void PomeruSDK_Yinsi::onCreate() {
    SceneObject& root = object();
    if (!ysNd) ysNd = root.find("ysNd");
    if (!userDescNd) userDescNd = root.find("userDescNd");
    if (!confirm) confirm = root.find("confirm");
    if (!ysContent) {
        if (auto* o = root.find("ysNd/ysContent")) ysContent = o->getComponent<platform::Text>();
    }
    if (!userContent) {
        if (auto* o = root.find("userDescNd/userContent")) userContent = o->getComponent<platform::RectLayout>();
    }
    platform::Ref<PomeruSDK_Yinsi> self(this);
    for (std::string_view path :
         {"confirm/sure", "confirm/no", "confirm/yinsi", "confirm/user", "ysNd/closeYS", "userDescNd/closeUserDesc"}) {
        SceneObject* o = root.find(path);
        auto* button = o ? o->getComponent<platform::Button>() : nullptr;
        if (!button) continue;
        // The handler passes on the object's own name, not its path, so renaming a button's object
        // breaks its match in clickCall.
        button->onClick.add([self, name = o->name()] {
            if (self) self->clickCall(name);
        });
    }
}

void PomeruSDK_Yinsi::hideConfirm() {
    if (confirm) confirm->setActive(false);
}

void PomeruSDK_Yinsi::showUserDesc() {
    if (userDescNd) userDescNd->setActive(true);
}

void PomeruSDK_Yinsi::showDetial(std::string_view type) {
    const std::string root = documentRoot();
    if (type == "1") {
        showUserDesc();
        // setImage counts a page as asked before its download starts, so opening the agreement
        // again while page 1 is on its way does not start a second chain.
        if (userContent && userContent->object().childCount() == 0 && pagesAsked_ == 0)
            setImage(root + "agreement_", 1);
        return;
    }
    if (ysNd) ysNd->setActive(true);
    if (policyLoading_) return;
    // One policy request at a time. The flag is cleared on failure as well as on success, so a
    // later opening fetches the text again.
    policyLoading_ = true;
    platform::Ref<PomeruSDK_Yinsi> self(this);
    compliance_net::getDocument(world(), root + "privacypolicy.txt", [self](bool isErr, std::string text) {
        if (!self) return;
        self->policyLoading_ = false;
        if (isErr) {
            log::warn("privacy policy not loaded: {}", text);
            text = std::string(kLoadFailed);
        }
        if (!self->ysContent) return;
        self->ysContent->setText(std::move(text));
        // Once laid out, the scroll content takes the text's size and shows its start.
        PomeruSDKTimer::Once(
            0.3f,
            [self] {
                if (!self || !self->ysContent) return;
                if (auto* fitter = self->ysContent->object().getComponent<platform::ContentSizeFitter>()) fitter->fit();
                if (self->ysNd) {
                    if (auto* scroll = self->ysNd->getComponent<platform::ScrollRect>())
                        scroll->setVerticalNormalizedPosition(1);
                }
            },
            &self->object());
    });
}

// Each page that arrives asks for the next, so pages are added in order. The chain stops at the
// first failure or when index 13 fails the range test. If pages 1 to 3 arrive and page 4 does not,
// pagesAsked_ is 4, pagesLoaded_ is 3 and no message appears, since it is shown only while no page
// is loaded.
void PomeruSDK_Yinsi::setImage(const std::string& path, int index) {
    if (index < 1 || index > kMaxPages) return;
    ++pagesAsked_;
    platform::Ref<PomeruSDK_Yinsi> self(this);
    const std::string url = path + std::to_string(index) + ".jpg";
    compliance_net::downloadImage(world(), url, [self, path, index](std::optional<platform::DecodedImage> image) {
        if (!self) return;
        // A zero width must not get through: addPage divides by it.
        if (!image || image->width <= 0 || image->height <= 0) {
            log::warn("下载失败，请检查网络，或者下载地址是否正确 (page {})", index);
            if (self->pagesLoaded_ == 0) self->showPageMessage(self->userDescNd.get(), kLoadFailed);
            return;
        }
        const std::string texture = "PomeruSDK/runtime/agreement_" + std::to_string(index);
        // The size is read before the image is moved into addTexture.
        const int width = image->width;
        const int height = image->height;
        platform::Renderer* renderer = platform::Renderer::of(self->world());
        if (!renderer || !renderer->addTexture(texture, std::move(*image))) {
            log::warn("agreement page {} cannot be shown", index);
            if (self->pagesLoaded_ == 0) self->showPageMessage(self->userDescNd.get(), kLoadFailed);
            return;
        }
        self->addPage(index, width, height, texture);
        self->setImage(path, index + 1);
    });
}

// In a content 720 wide, a picture of 1080 by 1920 gets scale 2/3 and becomes 720 by 1280. A
// second one of that size is placed at y -1280 and the content grows to 2560.
void PomeruSDK_Yinsi::addPage(int index, int width, int height, const std::string& texture) {
    if (!userContent) return;
    SceneObject& content = userContent->object();
    // Each page fills the content's width, keeping its proportions, as on a phone's screen.
    const float room = userContent->rect().size().x;
    // While the content has no width, the picture keeps its own size.
    const float scale = room > 0 ? room / static_cast<float>(width) : 1.0f;
    const platform::Vec2 size{static_cast<float>(width) * scale, static_cast<float>(height) * scale};
    // Summed before the new page is created, as the page is itself a child of the content and
    // would be counted too.
    float top = 0;
    for (const auto& child : content.children())
        if (auto* r = child->getComponent<platform::RectLayout>()) top += r->rect().size().y;

    SceneObject& page = world().createObject("agreement_" + std::to_string(index), &content);
    page.setLayer(content.layer());
    auto& rect = page.addComponent<platform::RectLayout>();
    // Anchored and pivoted at the top centre, so a negative y moves the page down by the height of
    // those above.
    rect.setAnchors({0.5f, 1}, {0.5f, 1});
    rect.setPivot({0.5f, 1});
    rect.setSizeDelta(size);
    rect.setAnchoredPosition({0, -top});
    auto& picture = page.addComponent<platform::Image>();
    picture.setSprite(texture);
    picture.setRaycastTarget(false);
    const platform::Vec2 grown{userContent->rect().size().x, top + size.y};
    userContent->setSize(grown);
    ++pagesLoaded_;
}

void PomeruSDK_Yinsi::showPageMessage(SceneObject* page, std::string_view text) {
    if (!page) return;
    if (SceneObject* message = page->find("message")) {
        if (auto* label = message->getComponent<platform::Text>()) label->setText(std::string(text));
        message->setActive(true);
    }
}

void PomeruSDK_Yinsi::sureClick() {
    if (auto* kv = world().service<platform::KeyValueStore>()) kv->setInt(kAcceptedKey, 1);
    object().destroy();
}

void PomeruSDK_Yinsi::clickCall(std::string_view type) {
    if (type == "sure") return sureClick();
    if (type == "no") return;
    if (type == "yinsi") return showDetial("2");
    if (type == "user") return showDetial("1");
    SceneObject* page = type == "closeYS" ? ysNd.get() : type == "closeUserDesc" ? userDescNd.get() : nullptr;
    if (!page) return;
    page->setActive(false);
    // With the form hidden, the page was all that showed, so closing it ends the dialog; otherwise
    // the player returns to the form.
    if (!confirm || !confirm->activeSelf()) object().destroy();
}

} // namespace pomeru

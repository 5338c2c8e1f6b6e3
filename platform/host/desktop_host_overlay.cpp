/*
 * Draws the desktop host's adverts as panels over the game and passes clicks on their close
 * buttons back to the host. The host owns the state: sync() reads it afresh, and the overlay
 * remembers only references to its parts and the inset it has added. Creation builds the parts
 * hidden, sets their layer, then syncs, which also registers the overlay as the host's state
 * listener. From then on a host change, a late frame and a click all lead to the same sync().
 */
#include "platform/host/desktop_host_overlay.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "platform/host/desktop_host.hpp"
#include "platform/host/host_bridge.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text.hpp"

namespace platform {
namespace {

// The defaults give a 100 by 100 box centred on the parent. Where the two anchors differ on an
// axis, a zero sizeDelta fills the parent along it.
struct Placement {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{};
};

constexpr Placement kFullScreen{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}};
// The negative offsets pull the button in from the parent's top right corner. It spans 24 to 96
// units below the top edge (24 + 72), clear of the title, which starts at 140.
constexpr Placement kCloseButton{{1, 1}, {1, 1}, {1, 1}, {180, 72}, {-24, -24}};
constexpr Placement kTitle{{0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, -140}};
constexpr Placement kCountdown{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {320, 200}, {}};
constexpr Placement kMessage{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {460, 200}, {}};
constexpr Placement kBannerStrip{{0, 0}, {1, 0}, {0.5f, 0}, {0, DesktopHostOverlay::kBannerHeight}, {}};

constexpr Color kPanelColor{0.04f, 0.04f, 0.06f, 0.94f};
constexpr Color kInterstitialColor{0.08f, 0.08f, 0.12f, 0.94f};
constexpr Color kBannerColor{0.14f, 0.14f, 0.2f, 0.96f};
constexpr Color kButtonColor{0.3f, 0.3f, 0.34f, 1.0f};
constexpr Color kTextColor{0.95f, 0.95f, 0.95f, 1.0f};

// Games count time in whole frames; float frame times that add up to a whole second must show the next one down.
constexpr double kTimeTolerance = 1e-6;

SceneObject& rectObject(SceneObject& parent, const std::string& name, const Placement& placement) {
    SceneObject& object = parent.world().createObject(name, &parent);
    auto& layout = object.addComponent<RectLayout>();
    layout.setAnchors(placement.anchorMin, placement.anchorMax);
    layout.setPivot(placement.pivot);
    layout.setSizeDelta(placement.sizeDelta);
    layout.setAnchoredPosition(placement.anchoredPosition);
    return object;
}

// A full-screen or strip panel whose image takes the touches on it.
SceneObject& panel(SceneObject& parent, const std::string& name, const Placement& placement, Color color) {
    SceneObject& object = rectObject(parent, name, placement);
    object.addComponent<Image>().setColor(color);
    return object;
}

// Text that lets touches through to what lies under it.
Text& label(SceneObject& parent, const std::string& name, const Placement& placement, std::string text, int fontSize) {
    auto& label = rectObject(parent, name, placement).addComponent<Text>();
    label.setText(std::move(text));
    label.setFontSize(fontSize);
    label.setAlignment(TextAlignment::MiddleCenter);
    label.setColor(kTextColor);
    label.setRaycastTarget(false);
    return label;
}

void closeButton(SceneObject& parent, std::function<void()> onClick) {
    SceneObject& object = panel(parent, "Close", kCloseButton, kButtonColor);
    object.addComponent<Button>().onClick.add(std::move(onClick));
    label(object, "Label", kFullScreen, "关闭 Close", 30);
}

// Calls setActive only on a real change, since sync() comes here on every late frame. A part whose
// object is gone is skipped.
void setShown(const Ref<SceneObject>& part, bool shown) {
    if (SceneObject* object = part.get(); object && object->activeSelf() != shown) object->setActive(shown);
}

} // namespace

// Looks for the root by name first, so a second call returns the same overlay. An object that
// merely shares the name is left alone and the overlay becomes another root.
DesktopHostOverlay& DesktopHostOverlay::create(World& world) {
    if (SceneObject* existing = world.find(kDesktopHostOverlayName)) {
        if (auto* overlay = existing->getComponent<DesktopHostOverlay>()) return *overlay;
        log::warn("an object named '{}' is not the host overlay; adding the overlay beside it",
                  kDesktopHostOverlayName);
    }
    SceneObject& root = world.createObject(std::string(kDesktopHostOverlayName));
    root.markPersistent();
    auto& canvas = root.addComponent<Canvas>();
    canvas.setSortingOrder(kSortingOrder);
    canvas.setScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    canvas.setReferenceResolution(kReferenceResolution);
    canvas.setMatchWidthOrHeight(0.5f);
    auto& overlay = root.addComponent<DesktopHostOverlay>();
    overlay.build();
    // Has to follow build(), because only children that already exist can be given the layer.
    if (auto ui = root.world().layers().byName("UI")) root.setLayerRecursively(*ui);
    overlay.sync();
    return overlay;
}

void DesktopHostOverlay::build() {
    SceneObject& root = object();
    // The click handlers hold a Ref instead of a bare this and resolve it at each click, so a
    // click after the overlay is gone does nothing.
    const Ref<DesktopHostOverlay> self(this);

    // Later siblings draw above earlier ones: the banner lowest, the rewarded video on top.
    SceneObject& banner = panel(root, "Banner", kBannerStrip, kBannerColor);
    label(banner, "Label", kFullScreen, "横幅广告 Banner", 28);
    banner.setActive(false);
    banner_ = Ref<SceneObject>(banner);

    SceneObject& interstitial = panel(root, "Interstitial", kFullScreen, kInterstitialColor);
    label(interstitial, "Message", kMessage, "插屏广告 Interstitial", 40);
    closeButton(interstitial, [self] {
        if (DesktopHostOverlay* overlay = self.get()) overlay->closeInterstitialClicked();
    });
    interstitial.setActive(false);
    interstitial_ = Ref<SceneObject>(interstitial);

    SceneObject& video = panel(root, "Video", kFullScreen, kPanelColor);
    label(video, "Title", kTitle, "广告 Advert", 48);
    countdown_ = Ref<Text>(label(video, "Countdown", kCountdown, "", 120));
    closeButton(video, [self] {
        if (DesktopHostOverlay* overlay = self.get()) overlay->closeVideoClicked();
    });
    video.setActive(false);
    video_ = Ref<SceneObject>(video);
}

// Looked up on each use and not cached, because HostBridge::setHost can replace the host while the
// overlay lives on. Null means no bridge or another kind of host.
DesktopHost* DesktopHostOverlay::host() const {
    HostBridge* bridge = HostBridge::of(world());
    return bridge ? dynamic_cast<DesktopHost*>(&bridge->host()) : nullptr;
}

// The tolerance comes off before rounding up: 4.0000004 seconds left becomes 3.9999994 and shows
// 4, where plain rounding up would show 5. Half a second shows 1, and zero or less shows 0.
std::string DesktopHostOverlay::countdownText(double secondsLeft) {
    return std::to_string(static_cast<long long>(std::ceil(std::max(0.0, secondsLeft - kTimeTolerance))));
}

void DesktopHostOverlay::sync() {
    DesktopHost* desktop = host();
    // Checked on each sync, so a desktop host put in later gets the listener too, while a listener
    // already set is kept.
    if (desktop && !desktop->hasStateListener()) {
        desktop->setStateListener([self = Ref<DesktopHostOverlay>(this)] {
            if (DesktopHostOverlay* overlay = self.get(); overlay && !overlay->isDestroying()) overlay->sync();
        });
    }
    const bool video = desktop && desktop->videoState() == VideoState::Playing;
    // The text is brought up to date before the panel is shown, so the advert never appears with
    // an old number. Within the same second the text is unchanged and setText is skipped.
    if (Text* countdown = countdown_.get(); countdown && video) {
        std::string text = countdownText(desktop->secondsLeft());
        if (countdown->text() != text) countdown->setText(std::move(text));
    }
    setShown(video_, video);
    setShown(interstitial_, desktop && desktop->interstitialVisible());
    setShown(banner_, desktop && desktop->bannerVisible());
    // Comes last because it reads whether the banner is active, which the call above has just
    // settled.
    keepClearOfBanner();
}

// Swaps the overlay's earlier share of the bottom inset for the current one and leaves the rest to
// the device. With a device inset of 34 and a banner 80 pixels high, showing gives 34 - 0 + 80 =
// 114 and hiding gives 114 - 80 + 0 = 34. An unchanged share returns early, so the banner is not
// added again each frame.
void DesktopHostOverlay::keepClearOfBanner() {
    Device* device = world().service<Device>();
    if (!device) return;
    int inset = 0;
    if (SceneObject* banner = banner_.get(); banner && banner->activeSelf()) {
        if (const auto* layout = banner->getComponent<RectLayout>())
            inset = static_cast<int>(std::ceil(layout->screenRect().height));
    }
    if (inset == bannerInset_) return;
    Device::Insets insets = device->safeAreaInsets();
    insets.bottom = std::max(0, insets.bottom - bannerInset_ + inset);
    device->setSafeAreaInsets(insets);
    bannerInset_ = inset;
}

// Takes the listener off the host and gives the banner's share of the inset back, as the device
// and the host may outlive the overlay.
void DesktopHostOverlay::onDestroy() {
    if (DesktopHost* desktop = host()) desktop->setStateListener(nullptr);
    if (Device* device = world().service<Device>(); device && bannerInset_ > 0) {
        Device::Insets insets = device->safeAreaInsets();
        insets.bottom = std::max(0, insets.bottom - bannerInset_);
        device->setSafeAreaInsets(insets);
    }
}

// Syncs even when closeVideo() had nothing to end, so the panel matches the host right after the
// click.
void DesktopHostOverlay::closeVideoClicked() {
    if (DesktopHost* desktop = host()) desktop->closeVideo();
    sync();
}

void DesktopHostOverlay::closeInterstitialClicked() {
    if (DesktopHost* desktop = host()) desktop->closeInterstitial();
    sync();
}

DesktopHostOverlay* installDesktopHostOverlay(World& world) {
    HostBridge* bridge = HostBridge::of(world);
    if (!bridge || !dynamic_cast<DesktopHost*>(&bridge->host())) return nullptr;
    return &DesktopHostOverlay::create(world);
}

} // namespace platform

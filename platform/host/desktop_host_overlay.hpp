#pragma once
// The desktop host's adverts drawn over the game: the rewarded video stand-in, the interstitial and the banner.

#include <string>
#include <string_view>

#include "platform/core/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace platform {

class DesktopHost;
class SceneObject;
class Text;
class World;

// The overlay's root object; its parts are "<root>/Video", "<root>/Video/Close", "<root>/Interstitial",
// "<root>/Interstitial/Close" and "<root>/Banner".
inline constexpr std::string_view kDesktopHostOverlayName = "DesktopHostOverlay";

// Lives on the overlay's root, a persistent canvas above every game canvas. Each part is shown while the world's
// desktop host has it on (the host's listener, and every late frame as a backstop); with any other host, or
// none, everything is hidden. The video and interstitial panels cover the screen and take every touch; the
// banner strip takes only the touches on it.
class DesktopHostOverlay final : public Component {
public:
    static constexpr std::string_view kTypeName = "DesktopHostOverlay";
    // After the game's components, so that the late frame sees what they asked of the host.
    static constexpr int kExecutionOrder = 10000;
    static constexpr int kSortingOrder = 30000;
    static constexpr Vec2 kReferenceResolution{540, 960};
    // Canvas units.
    static constexpr float kBannerHeight = 80;

    // Builds the overlay as a persistent root of `world`, or returns the one already there.
    static DesktopHostOverlay& create(World& world);

    // Shows and hides the parts as the host has them and updates the countdown. While the banner shows, the
    // device's bottom safe-area inset grows by its height, so that the game's HUD stays above it as above a real one.
    void sync();

    // The seconds left as the countdown shows them: whole seconds, rounded up.
    static std::string countdownText(double secondsLeft);

    void onLateFrame() override { sync(); }
    void onDestroy() override;

private:
    void keepClearOfBanner();
    DesktopHost* host() const;
    void build();
    void closeVideoClicked();
    void closeInterstitialClicked();

    Ref<SceneObject> video_;
    Ref<SceneObject> interstitial_;
    Ref<SceneObject> banner_;
    // Pixels of the screen's bottom edge the shown banner takes from the app (added to the device's safe-area inset).
    int bannerInset_ = 0;
    Ref<Text> countdown_;
};

// Adds the overlay when the world's host bridge has the desktop host; nullptr (and no overlay) for any other host.
DesktopHostOverlay* installDesktopHostOverlay(World& world);

} // namespace platform

// The Image component: a sprite (by resource path) or a plain colour quad, optionally filled partway.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/graphic.hpp"

namespace platform {

enum class ImageType { Simple, Sliced, Filled };

// How a Filled image shows `fillAmount` of itself.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    static constexpr std::string_view kTypeName = "Image";

    GraphicKind kind() const override { return GraphicKind::Image; }

    // Resource path of the sprite; empty draws the colour alone.
    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string path) { sprite_ = std::move(path); }
    ImageType type() const { return type_; }
    void setType(ImageType type) { type_ = type; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod method) { fillMethod_ = method; }
    // Only a Filled image uses it; clamped to [0, 1].
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount) { fillAmount_ = clamp01(amount); }
    // Where the fill starts: 0 left / bottom (and for radial fills the bottom, then left, top, right in turn).
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin) { fillOrigin_ = origin; }
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool preserve) { preserveAspect_ = preserve; }

    // The sprite's size: from the UI system's sprite sizes (the renderer's) when they know the sprite, else the stored
    // size, else none.
    std::optional<Vec2> nativeSize() const;
    // Kept for when no provider is there (headless runs): usually written in the scene file.
    void setStoredNativeSize(Vec2 size) { storedNativeSize_ = size; }
    // Sizes the rect to the sprite's native size; false (with a warning) when the size is unknown or the
    // object has no RectLayout.
    bool setNativeSize();

    void settings(SettingsVisitor& s) override;

private:
    std::string sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    Vec2 storedNativeSize_{};
};

} // namespace platform

// The Image component: a sprite (by resource path, optionally one cell of an atlas) or a plain colour quad, drawn
// whole, nine-sliced or filled partway.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/geometry.hpp"
#include "platform/ui/graphic.hpp"

namespace platform {

// Sliced: the sprite's borders keep their size and only its middle stretches (nine-slice), for frames and panels.
enum class ImageType { Simple, Sliced, Filled };

// Widths of a sliced sprite's borders in sprite pixels.
struct SliceBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
    bool operator==(const SliceBorder&) const = default;
};
// The "border" scene setting: [left, bottom, right, top].
void sliceBorderSetting(SettingsVisitor& s, std::string_view name, SliceBorder& border);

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

    // The part of the sprite's texture shown, as fractions with the origin at the bottom-left; (0, 0, 1, 1) by
    // default. An atlas cell, when one is set, wins.
    Rect uvRect() const;
    void setUvRect(Rect uv) { uvRect_ = uv; }
    // One cell of an atlas of `columns` x `rows` equal cells, counted from the top-left cell along each row
    // (settings "atlasGrid": [columns, rows], "atlasIndex": index). A cell outside the grid shows the whole texture,
    // with a warning.
    void setAtlasCell(int columns, int rows, int index);
    void clearAtlasCell() { atlasIndex_ = -1; }
    int atlasIndex() const { return atlasIndex_; }

    // Sliced images: the sprite's borders in its pixels, drawn `1 / pixelsPerUnitMultiplier` canvas units per pixel
    // (a sprite made at twice the size with a multiplier of 2 keeps its frame's size and stays sharp on large
    // screens); borders wider than the rect shrink together. Without a known sprite size, a sliced image draws
    // as a simple one.
    const SliceBorder& border() const { return border_; }
    void setBorder(SliceBorder border) { border_ = border; }
    float pixelsPerUnitMultiplier() const { return pixelsPerUnit_; }
    void setPixelsPerUnitMultiplier(float multiplier) { pixelsPerUnit_ = multiplier > 0 ? multiplier : 1.0f; }
    bool fillCenter() const { return fillCenter_; }
    void setFillCenter(bool fill) { fillCenter_ = fill; }

    // The size of what is shown of the sprite in pixels (the whole texture, or its atlas cell or uv rect): from the
    // UI system's sprite sizes (the renderer's) when they know the sprite, else the stored size, else none.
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
    Rect uvRect_{0, 0, 1, 1};
    int atlasColumns_ = 1;
    int atlasRows_ = 1;
    int atlasIndex_ = -1;
    SliceBorder border_;
    float pixelsPerUnit_ = 1.0f;
    bool fillCenter_ = true;
};

} // namespace platform

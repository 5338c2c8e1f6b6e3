// The RawImage component: a texture shown as it is, by resource path or by the name of a camera's render texture.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/geometry.hpp"
#include "platform/ui/graphic.hpp"

namespace platform {

// A live 3D view in a screen: name the texture a camera renders into (Camera "targetTexture") and the image shows
// what the camera sees, in the widgets' draw order, masked like any widget. It shows `uvRect` of the texture
// (fractions, origin bottom-left).
class RawImage : public Graphic {
public:
    static constexpr std::string_view kTypeName = "RawImage";

    GraphicKind kind() const override { return GraphicKind::RawImage; }

    const std::string& texture() const { return texture_; }
    void setTexture(std::string texture) { texture_ = std::move(texture); }
    Rect uvRect() const { return uvRect_; }
    void setUvRect(Rect uv) { uvRect_ = uv; }

    // The size of what is shown in pixels when the UI system's sprite sizes (the renderer's) know the texture.
    std::optional<Vec2> nativeSize() const;

    void settings(SettingsVisitor& s) override;

private:
    std::string texture_;
    Rect uvRect_{0, 0, 1, 1};
};

} // namespace platform

// The aiming line's look: a texture that scrolls along the line with game time.
#pragma once

#include <string_view>

#include "platform/anim/line_renderer.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// Sits beside the LineRenderer of a shoot block's child "LineEffect". The renderer carries the line's material (its
// texture and texture offset), so it is both `mLineRenderer` and `mMaterial`.
class Zintar_LineEffect : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_LineEffect";

    Ref<LineRenderer> mLineRenderer;
    Ref<LineRenderer> mMaterial;
    // Texture scroll speed, in texture widths per second.
    float speed = 0.5f;

    void settings(SettingsVisitor& s) override { s("speed", speed); }
    void onCreate() override;
    // The texture offset is (game time x speed, 0).
    void onFrame() override;
};

} // namespace zintar

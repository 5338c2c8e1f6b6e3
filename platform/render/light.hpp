// The Light component: the scene's directional light (colour, intensity, direction of its transform) and ambient.
#pragma once

#include <string_view>

#include "platform/core/math.hpp"
#include "platform/scene/component.hpp"

namespace platform {

class World;

// Light travels along the object's forward axis. Settings: "color", "intensity", "ambient".
class Light : public Component {
public:
    static constexpr std::string_view kTypeName = "Light";

    // The first active light of the world, or nullptr.
    static Light* main(const World& world);

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    float intensity() const { return intensity_; }
    void setIntensity(float intensity) { intensity_ = intensity < 0.0f ? 0.0f : intensity; }
    // Ambient light added to every lit surface while this light is the scene's light.
    Color ambient() const { return ambient_; }
    void setAmbient(Color c) { ambient_ = c; }
    // Unit direction the light travels in, in world space.
    Vec3 direction() const;

    void settings(SettingsVisitor& s) override;

private:
    Color color_ = Color::white();
    float intensity_ = 1.0f;
    Color ambient_{0.4f, 0.4f, 0.42f, 1};
};

} // namespace platform

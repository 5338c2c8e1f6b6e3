// The Light component: the scene's directional light (colour, intensity, direction of its transform) and ambient.
#pragma once

#include <string_view>

#include "platform/core/math.hpp"
#include "platform/scene/component.hpp"

namespace platform {

class World;

enum class LightShadows {
    None,
    // One depth comparison per pixel: crisp, stepped edges.
    Hard,
    // Filtered over several taps: soft edges.
    Soft,
};

// Light travels along the object's forward axis. Settings: "color", "intensity", "ambient", "shadows" (none, hard,
// soft), "shadowStrength" (0 no darkening .. 1 the light fully blocked), "shadowResolution" (pixels of the square
// shadow map), "shadowBias" (world units, against surfaces shadowing themselves).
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

    LightShadows shadows() const { return shadows_; }
    void setShadows(LightShadows shadows) { shadows_ = shadows; }
    float shadowStrength() const { return shadowStrength_; }
    void setShadowStrength(float strength) { shadowStrength_ = clamp01(strength); }
    // Clamped to [256, 4096] and rounded to a power of two.
    int shadowResolution() const { return shadowResolution_; }
    void setShadowResolution(int pixels);
    float shadowBias() const { return shadowBias_; }
    void setShadowBias(float bias) { shadowBias_ = bias < 0.0f ? 0.0f : bias; }

    void settings(SettingsVisitor& s) override;

private:
    Color color_ = Color::white();
    float intensity_ = 1.0f;
    Color ambient_{0.4f, 0.4f, 0.42f, 1};
    LightShadows shadows_ = LightShadows::None;
    float shadowStrength_ = 0.75f;
    int shadowResolution_ = 1024;
    float shadowBias_ = 0.02f;
};

} // namespace platform

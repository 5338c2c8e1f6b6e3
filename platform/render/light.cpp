/*
 * Finds the scene's light by walking the world's object trees and keeps Light's values within
 * their limits. settings() hands the visitor local copies of the limited numbers and stores them
 * through the setters, so loaded values are clamped just like values set in code.
 */
#include "platform/render/light.hpp"

#include "platform/scene/enum_setting.hpp"
#include "platform/scene/world.hpp"

namespace platform {
namespace {

// Depth-first, parent before children: an inactive object hides its whole subtree, but a disabled
// Light does not stop the search below it.
Light* findLight(const SceneObject& object) {
    if (!object.activeInHierarchy()) return nullptr;
    if (auto* l = object.getComponent<Light>(); l && l->isActiveAndEnabled()) return l;
    for (const auto& child : object.children()) {
        if (auto* l = findLight(*child)) return l;
    }
    return nullptr;
}

} // namespace

Light* Light::main(const World& world) {
    for (auto* root : world.roots()) {
        if (auto* l = findLight(*root)) return l;
    }
    return nullptr;
}

Vec3 Light::direction() const {
    Vec3 d = transform().forward().normalized();
    // A forward axis that normalises to zero falls back to straight down.
    return d.sqrMagnitude() > 0.0f ? d : Vec3::down();
}

void Light::setShadowResolution(int pixels) {
    // Rounds up by doubling: 300 gives 512, and anything above 2048 gives 4096.
    int size = 256;
    while (size < pixels && size < 4096) size *= 2;
    shadowResolution_ = size;
}

void Light::settings(SettingsVisitor& s) {
    s("color", color_);
    float intensity = intensity_;
    s("intensity", intensity);
    setIntensity(intensity);
    s("ambient", ambient_);
    enumSetting(s, "shadows", shadows_,
                {{LightShadows::None, "none"}, {LightShadows::Hard, "hard"}, {LightShadows::Soft, "soft"}});
    float strength = shadowStrength_;
    s("shadowStrength", strength);
    setShadowStrength(strength);
    int resolution = shadowResolution_;
    s("shadowResolution", resolution);
    if (resolution != shadowResolution_) setShadowResolution(resolution);
    float bias = shadowBias_;
    s("shadowBias", bias);
    setShadowBias(bias);
}

} // namespace platform

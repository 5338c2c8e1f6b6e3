// Bursts of coloured quads thrown from an object, simulated in world space by game time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animated_component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/random.hpp"

namespace platform {

// One live quad, facing the camera; the renderer reads position, colour and size.
struct Particle {
    Vec3 position; // world space
    Vec3 velocity;
    Color color;    // current colour (faded when the effect fades out)
    float size = 0; // current edge length in world units
    float age = 0;
    float lifetime = 0;
    Color startColor;
    float startSize = 0;
};

// Scene settings:
//   "duration": 1        seconds over which a burst's particles come out evenly, the last at the end (0: at once)
//   "count": 10          particles per burst
//   "speedMin": 1, "speedMax": 2    start speed range, units per second
//   "lifetime": 1        seconds each particle lives
//   "size": 0.1, "endScale": 1      start edge length, and the factor it reaches at the end of a life
//   "color": "#ffffff"   start colour, or "colors": ["#ff0000", "#00ff00"] to pick one at random per particle
//   "fadeOut": false     alpha falls to 0 over a life
//   "gravity": 0         pull down (world -Y) as a factor of 9.81 units/s²
//   "direction": [0, 1, 0], "spread": 180   emission direction (object space) and cone half-angle in degrees
//   "radius": 0          particles start inside a sphere of this radius around the object
//   "loop": false, "playOnAwake": true, "seed": 0 (0: a seed drawn from the engine random source on each play)
class ParticleEffect final : public AnimatedComponent {
public:
    static constexpr std::string_view kTypeName = "ParticleEffect";
    static constexpr float kGravity = 9.81f;

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onShow() override;
    void onHide() override;
    void onDestroy() override { leaveAnimation(); }
    void advance(float dt) override;

    // Starts a new burst from its beginning (live particles stay); with children, effects below start too.
    void play(bool withChildren = true);
    // Clears the particles and stops, calling the stop callback when it was playing.
    void stop(bool withChildren = true);
    // Ends emission; the stop callback fires once the last particle is gone.
    void stopEmitting(bool withChildren = true);
    // Playing means emitting or having live particles; with children, any effect below counts.
    bool isPlaying(bool withChildren = true) const;

    // Called once per play: when a non-looping burst's last particle is gone, or at stop().
    void setOnStopped(std::function<void()> callback) { onStopped_ = std::move(callback); }

    const std::vector<Particle>& particles() const { return particles_; }

    // The most particles one burst may have.
    static constexpr int kMaxBurst = 10'000;

    // Configuration from code (the same fields as the settings).
    struct Config {
        float duration = 1.0f;
        int count = 10;
        float speedMin = 1.0f;
        float speedMax = 2.0f;
        float lifetime = 1.0f;
        float size = 0.1f;
        float endScale = 1.0f;
        Color color = Color::white();
        std::vector<Color> colors;
        bool fadeOut = false;
        float gravity = 0.0f;
        Vec3 direction = Vec3::up();
        float spread = 180.0f;
        float radius = 0.0f;
        bool loop = false;
        bool playOnAwake = true;
        int seed = 0;
    };
    const Config& config() const;
    void setConfig(Config config);

private:
    std::vector<ParticleEffect*> childEffects() const;
    void readColorSettings() const;
    double emitTime(std::uint64_t index) const;
    void emitDue();
    void spawn(float age);
    void updateLook(Particle& p) const;
    void finish();

    mutable Config config_;
    std::vector<std::string> colorSettings_;
    mutable bool colorsPending_ = false;

    Random random_;
    std::vector<Particle> particles_;
    double time_ = 0;
    std::uint64_t emitted_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool looping_ = false;
    std::function<void()> onStopped_;
};

} // namespace platform

/*
 * Emits particles on a fixed timetable and moves them in world space until their lifetime runs
 * out. play() seeds the random source, resets the clock and emits what is due at time 0; each
 * advance() then moves the live particles, removes the expired ones and emits the newly due.
 * emitted_ is the index of the next particle, and emitTime() turns it into a due time, so the
 * emission does not depend on the frame rate. An effect is over when emission has ended and no
 * particle is left, and finish() reports that.
 */
#include "platform/anim/particle_effect.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/anim/anim_text.hpp"
#include "platform/core/color_parse.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/world.hpp"

namespace platform {
namespace {

// Particles one effect may hold, and spawn in one update (a huge frame of a looping effect).
constexpr int kMaxCount = 10000;
constexpr int kMaxSpawnsPerUpdate = 20000;

// Draws points in the surrounding cube until one falls inside the sphere, which keeps the spread
// uniform. About half the draws are accepted, so the number of random values used varies.
Vec3 insideUnitSphere(Random& random) {
    for (;;) {
        Vec3 p{random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

// A direction within `spreadDegrees` of `axis` (a unit vector), uniform over the cone's cap.
Vec3 insideCone(Random& random, Vec3 axis, float spreadDegrees) {
    // An even draw of the cosine gives equal areas of the cap equal chances; an even draw of the
    // angle would crowd the axis. A spread of 180 gives -1 to 1, the whole sphere, and 0 gives the
    // axis alone.
    float cosMax = std::cos(std::clamp(spreadDegrees, 0.0f, 180.0f) * kDeg2Rad);
    float cosTheta = random.range(cosMax, 1.0f);
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = random.range(0.0f, 2.0f * kPi);
    // The helper must not be nearly parallel to the axis, or the cross product would be close to
    // zero and have no usable direction.
    Vec3 side = std::fabs(axis.y) < 0.99f ? Vec3::up() : Vec3::right();
    Vec3 u = Vec3::cross(side, axis).normalized();
    Vec3 v = Vec3::cross(axis, u);
    return axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
}

std::uint64_t drawSeed(Random& source) {
    auto hi = static_cast<std::uint64_t>(source.range(0, INT_MAX));
    auto lo = static_cast<std::uint64_t>(source.range(0, INT_MAX));
    // Both halves fit in 31 bits, so the shift keeps them from overlapping and the seed has 62
    // bits.
    return (hi << 31) ^ lo;
}

} // namespace

void ParticleEffect::settings(SettingsVisitor& s) {
    Config& c = config_;
    const std::vector<std::string> colors = colorSettings_;
    s("duration", c.duration, SettingRange::atLeast(0));
    // Each burst allocates its particles at once.
    s("count", c.count, SettingRange::between(0, kMaxBurst));
    s("speedMin", c.speedMin);
    s("speedMax", c.speedMax);
    s("lifetime", c.lifetime, SettingRange::atLeast(0));
    s("size", c.size, SettingRange::atLeast(0));
    s("endScale", c.endScale);
    s("color", c.color);
    s("colors", colorSettings_);
    s("fadeOut", c.fadeOut);
    s("gravity", c.gravity);
    s("direction", c.direction);
    s("spread", c.spread);
    s("radius", c.radius);
    s("loop", c.loop);
    s("playOnAwake", c.playOnAwake);
    s("seed", c.seed);
    // Only a changed list replaces the colours (which code may have set).
    if (colorSettings_ != colors) colorsPending_ = true;
}

void ParticleEffect::describe(nlohmann::json& node) const {
    node["playing"] = playing_;
    node["particles"] = particles_.size();
}

const ParticleEffect::Config& ParticleEffect::config() const {
    readColorSettings();
    return config_;
}

void ParticleEffect::setConfig(Config config) {
    config_ = std::move(config);
    // Drops a colour list not yet read, which would otherwise replace the colours set here at the
    // next config() or play().
    colorsPending_ = false;
}

void ParticleEffect::readColorSettings() const {
    if (!colorsPending_) return;
    colorsPending_ = false;
    // An empty list is valid too: it leaves no colours, and spawn() goes back to the single
    // `color`.
    config_.colors.clear();
    for (const std::string& text : colorSettings_) {
        if (auto color = parseHexColor(text)) {
            config_.colors.emplace_back(*color);
        } else {
            log::error("ParticleEffect on '{}': colour '{}' skipped, expected \"#RRGGBB\" or \"#RRGGBBAA\"",
                       object().path(), text);
        }
    }
}

void ParticleEffect::onShow() {
    joinAnimation();
    if (config_.playOnAwake) play(false);
}

void ParticleEffect::onHide() {
    leaveAnimation();
    // Hidden effects neither run nor report a stop: they start over when shown.
    particles_.clear();
    playing_ = emitting_ = false;
}

std::vector<ParticleEffect*> ParticleEffect::childEffects() const {
    std::vector<ParticleEffect*> found;
    for (const auto& child : object().children()) child->getComponentsInChildren(found);
    return found;
}

void ParticleEffect::play(bool withChildren) {
    readColorSettings();
    const Config& c = config_;
    looping_ = c.loop;
    // With a duration of 0 emitTime() puts every particle at time 0, so a loop would have
    // particles due without end.
    if (looping_ && c.duration <= 0.0f) {
        log::warn("ParticleEffect on '{}': a looping effect needs a duration above 0; playing it once",
                  object().path());
        looping_ = false;
    }
    // Only reports the cap; emitTime() and emitDue() clamp the count themselves. Settings are
    // limited already, but setConfig() takes any count.
    if (c.count > kMaxCount)
        log::warn("ParticleEffect on '{}': count {} capped at {}", object().path(), c.count, kMaxCount);
    // A seed other than 0 restarts the same random sequence on each play; only a seed of 0 takes
    // values from the world's source.
    random_.seed(c.seed != 0 ? static_cast<std::uint64_t>(c.seed) : drawSeed(world().random()));
    time_ = 0.0;
    emitted_ = 0;
    playing_ = true;
    emitting_ = true;
    emitDue();
    if (withChildren) {
        // False, because the list is meant to hold the deeper effects as well: passing true would
        // start a grandchild again for each effect above it.
        for (ParticleEffect* child : childEffects()) child->play(false);
    }
}

void ParticleEffect::stop(bool withChildren) {
    particles_.clear();
    emitting_ = false;
    finish();
    if (withChildren) {
        for (ParticleEffect* child : childEffects()) child->stop(false);
    }
}

void ParticleEffect::stopEmitting(bool withChildren) {
    // finish() is left to advance(), which calls it once no particles are left, so the stop is not
    // reported from here.
    emitting_ = false;
    if (withChildren) {
        for (ParticleEffect* child : childEffects()) child->stopEmitting(false);
    }
}

bool ParticleEffect::isPlaying(bool withChildren) const {
    if (playing_) return true;
    if (!withChildren) return false;
    auto children = childEffects();
    return std::any_of(children.begin(), children.end(), [](ParticleEffect* e) { return e->isPlaying(false); });
}

void ParticleEffect::finish() {
    if (!playing_) return;
    // Cleared before the callback, so that play() may be called inside it and a stop() there does
    // not report a second time. The copy lets the callback replace onStopped_ while it runs.
    playing_ = false;
    if (onStopped_) {
        std::function<void()> callback = onStopped_;
        callback();
    }
}

double ParticleEffect::emitTime(std::uint64_t index) const {
    const auto count = static_cast<std::uint64_t>(std::clamp(config_.count, 1, kMaxCount));
    const double duration = std::max(0.0f, config_.duration);
    if (duration <= 0.0) return 0.0;
    const auto cycle = static_cast<double>(index / count);
    // Slots count from 1, so the last particle comes at the end of the cycle. With count 4 and
    // duration 2, index 0 is due at 0.5, index 3 at 2 and index 4, in the next cycle, at 2.5.
    const auto slot = static_cast<double>(index % count + 1);
    return cycle * duration + slot * duration / static_cast<double>(count);
}

void ParticleEffect::emitDue() {
    if (!emitting_) return;
    const auto count = static_cast<std::uint64_t>(std::clamp(config_.count, 0, kMaxCount));
    for (int spawned = 0; (looping_ || emitted_ < count) && count > 0; ++spawned) {
        const double at = emitTime(emitted_);
        if (at > time_) break;
        // Counts the particles spawn() turns away as well, which bounds the work of one update
        // even when few of them would still be alive.
        if (spawned == kMaxSpawnsPerUpdate) {
            log::warn("ParticleEffect on '{}': too many particles due in one update; skipping ahead", object().path());
            // Skip to the cycle now running.
            const double duration = std::max(0.0f, config_.duration);
            emitted_ = duration > 0.0 ? static_cast<std::uint64_t>(std::floor(time_ / duration)) * count : count;
            break;
        }
        // A particle due at 0.5 s and emitted at 0.52 s starts 0.02 s old, where it would be had
        // the update come on time.
        spawn(static_cast<float>(time_ - at));
        ++emitted_;
    }
    // The time check matters for a count of 0: such an effect emits nothing but still plays for
    // its whole duration.
    if (!looping_ && emitted_ >= count && time_ >= config_.duration) emitting_ = false;
}

void ParticleEffect::spawn(float age) {
    const Config& c = config_;
    // A particle whose life would already be over is not created, nor one above the cap on live
    // particles. emitDue() counts it as emitted either way.
    if (c.lifetime <= 0.0f || age >= c.lifetime || particles_.size() >= static_cast<std::size_t>(kMaxCount)) return;
    Transform& tr = transform();
    // The direction follows the object's rotation, and a near-zero one falls back to up because it
    // cannot be normalized. The radius below ignores the object's scale.
    Vec3 axis = tr.rotation() * (c.direction.sqrMagnitude() > kEpsilon ? c.direction.normalized() : Vec3::up());
    Particle p;
    p.position = tr.position() + insideUnitSphere(random_) * std::max(0.0f, c.radius);
    p.velocity = insideCone(random_, axis, c.spread) *
                 random_.range(std::min(c.speedMin, c.speedMax), std::max(c.speedMin, c.speedMax));
    // The index must stay below the list size, so this counts on range() for ints leaving out its
    // upper bound.
    p.startColor = c.colors.empty()
                       ? c.color
                       : c.colors[static_cast<std::size_t>(random_.range(0, static_cast<int>(c.colors.size())))];
    p.startSize = std::max(0.0f, c.size);
    p.lifetime = c.lifetime;
    p.age = age;
    // Born part-way through this update: it has already moved for `age` seconds.
    p.velocity.y -= c.gravity * kGravity * age;
    p.position += p.velocity * age;
    updateLook(p);
    particles_.push_back(p);
}

void ParticleEffect::updateLook(Particle& p) const {
    const float life = p.lifetime > 0.0f ? clamp01(p.age / p.lifetime) : 1.0f;
    // Worked out from the start values each time, so no error builds up. Size 0.1 with endScale 3
    // is 0.2 at half life, when a fading particle has half its alpha.
    p.size = p.startSize * lerpUnclamped(1.0f, config_.endScale, life);
    p.color = p.startColor;
    if (config_.fadeOut) p.color.a *= 1.0f - life;
}

void ParticleEffect::advance(float dt) {
    if (!playing_) return;
    time_ += dt;
    const float pull = config_.gravity * kGravity * dt;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= pull;
        p.position += p.velocity * dt;
        updateLook(p);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // Comes after the movement loop, since new particles already carry their own age and would
    // otherwise be moved by dt as well.
    emitDue();
    if (!emitting_ && particles_.empty()) finish();
}

} // namespace platform

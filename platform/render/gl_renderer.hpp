// The GLES 3 renderer: draws cameras, meshes, light, text and passes into a window or offscreen; screenshots.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/render/bitmap.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/window.hpp"

namespace platform {

// Meshes that share geometry, texture and sidedness are drawn instanced in one call (colour, uv transform and
// matrix are per instance); quads and glyphs are batched by texture. Without a Light, lit surfaces show their
// plain colour. A light that casts shadows gets a shadow map fitted around the receivers, drawn first (one call
// per caster geometry). Edges are smoothed: by the window's multisampling where the context applies it, else by a
// filtering pass over the 3D scene before the 2D layer; offscreen targets are multisampled. The effects pass
// (particles, lines) and the UI pass are added at construction.
class GlRenderer final : public Renderer {
public:
    // Draws into `window`'s GL context; the window must outlive the renderer.
    GlRenderer(World& world, Resources& resources, Window& window);
    ~GlRenderer() override;

    // False when the shaders could not be built; nothing is drawn then.
    bool ready() const;
    // Draws the frame into the window, writes a requested screenshot and presents the frame.
    void onRender() override;

    bool drawsFrames() const override { return true; }
    Vec2 screenSize() const override;
    void requestScreenshot(std::filesystem::path file, std::function<void(bool)> done = {}) override;

    // Draws the world now into an offscreen target of this size and reads it back (rows top to bottom);
    // cameras are given this size. std::nullopt when the target cannot be made.
    std::optional<Bitmap> renderToBitmap(int width, int height);

    // Edge smoothing (on by default); off, frames are drawn straight into single-sampled targets.
    bool antialiasing() const { return antialiasing_; }
    void setAntialiasing(bool on) { antialiasing_ = on; }
    // Whether window frames come out with smoothed edges (the setting is on and either way is available).
    bool smoothsEdges() const;

    // Samples per pixel of offscreen targets while antialiasing is on (fewer when the driver has fewer).
    static constexpr int kOffscreenSamples = 4;

    // GPU objects and per-frame state (defined with the implementation).
    struct Gpu;

protected:
    void storeTexture(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba) override;

private:
    struct Screenshot {
        std::filesystem::path file;
        std::function<void(bool)> done;
    };
    // Draws into the window (framebuffer 0; through edge smoothing where it does not multisample) or, when not
    // `intoWindow`, into the bound framebuffer.
    FrameStats drawFrame(Vec2 size, bool intoWindow);
    Bitmap readPixels(int width, int height) const;

    Window& window_;
    std::unique_ptr<Gpu> gpu_;
    std::vector<Screenshot> screenshots_;
    bool antialiasing_ = true;
};

} // namespace platform

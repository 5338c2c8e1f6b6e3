// The renderer system shared by the GLES and headless renderers: frame stats, screenshots, passes, fonts, sizes.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/render/font_atlas.hpp"
#include "platform/render/render_pass.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/engine_system.hpp"
#include "platform/ui/geometry.hpp"

namespace platform {

class World;
class Camera;
class Light;
class MeshRenderer;
class WorldText;
struct DecodedImage;

struct FrameStats {
    int drawCalls = 0;
    // Mesh instances and text glyphs drawn.
    int instances = 0;
    int triangles = 0;
};

// What a frame draws: active cameras (in drawing order), the light, and active, enabled renderers.
struct SceneDrawables {
    std::vector<Camera*> cameras;
    Light* light = nullptr;
    std::vector<MeshRenderer*> meshes;
    std::vector<WorldText*> texts;
};
SceneDrawables collectDrawables(const World& world);

class Renderer : public EngineSystem {
public:
    int order() const override { return system_order::kRender; }
    const char* systemName() const override { return "Renderer"; }
    // screenshot FILE | render stats
    void addDriverCommands(DriverCommands& commands) override;

    Renderer(World& world, Resources& resources);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer of a world (the most recent one made for it), or nullptr.
    static Renderer* of(const World& world);

    World& world() const { return world_; }
    Resources& resources() const { return resources_; }

    // Cameras tell the renderer when they are shown and hidden, so that the frame size reaches them without a walk
    // over the world.
    void cameraShown(Camera& camera);
    void cameraHidden(const Camera& camera);

    // Whether frames are really drawn (false for the headless renderer).
    virtual bool drawsFrames() const = 0;
    // Size of the frame in pixels; cameras convert screen points against it.
    virtual Vec2 screenSize() const = 0;
    // Writes the next drawn frame to `file` as PNG; `done` says whether it was written.
    virtual void requestScreenshot(std::filesystem::path file, std::function<void(bool)> done = {}) = 0;

    int drawCallsLastFrame() const { return stats_.drawCalls; }
    const FrameStats& statsLastFrame() const { return stats_; }

    // Passes run at their stage of every frame, by ascending order; the renderer owns them.
    RenderPass& addPass(std::unique_ptr<RenderPass> pass);
    void removePass(const RenderPass& pass);

    // The font text is laid out with, opened on first use; nullptr (after one error) when it cannot be.
    FontAtlas* fonts();
    void setFontFile(std::filesystem::path file);
    // Pixel size of an image resource (native sizes of sprites): an added texture's, else its file's;
    // std::nullopt when there is neither. Asked every frame, so answers are kept until the bundles change.
    std::optional<Vec2> textureSize(std::string_view path);
    // The decoded pixels of an image resource (a PNG or JPEG file by resource path, an asset of the resources'
    // cache: the renderer registers the loader of DecodedImage assets there); nullptr after a warning.
    std::shared_ptr<const DecodedImage> texturePixels(std::string_view path);

    // Registers a picture made at run time (rows top to bottom, 4 bytes per pixel) as the texture `name`:
    // materials and UI images that name it draw it, ahead of any file of that path, and adding it again replaces
    // what is drawn. False, with a warning, for an empty name, an empty or oversized picture, or pixels that do not
    // match the size.
    bool addTexture(std::string name, int width, int height, std::vector<std::uint8_t> rgba);
    bool addTexture(std::string name, DecodedImage image);

    // Named four-float values every frame's shaders may read (as the shader globals of that name); none: unset.
    void setGlobalVector(std::string_view name, std::optional<std::array<float, 4>> value);
    std::optional<std::array<float, 4>> globalVector(std::string_view name) const;

    // The global "_MaskClip" (left, bottom, right, top as fractions of the frame, origin bottom-left): cameras that
    // clip to the screen rect draw inside it (Camera::clipsToScreenRect); unset, they draw all of their viewport. A
    // screen's mask helper publishes the rect of the list or panel that shows 3D content.
    static constexpr std::string_view kMaskClip = "_MaskClip";
    void setScreenClip(std::optional<Rect> fractions);
    const std::optional<Rect>& screenClip() const { return screenClip_; }

protected:
    // The font if something has opened it already (no font is loaded for frames without text).
    FontAtlas* fontsIfOpen() const { return fonts_.get(); }
    void setStats(const FrameStats& stats) { stats_ = stats; }
    std::vector<RenderPass*> passesAt(RenderStage stage) const;
    // Every pass's prepareFrame, in the order of passesAt within each stage.
    std::vector<const Camera*> preparePasses(Vec2 targetSize) const;
    // Gives every camera the frame size (a camera that renders into a texture: that texture's) so that screen
    // conversions match what is drawn.
    static void setCameraTargets(const SceneDrawables& scene, Vec2 size);
    static void setCameraTargets(const std::vector<Camera*>& cameras, Vec2 size);
    // The cameras shown since the renderer was made (those shown before it, after seedShownCameras).
    const std::vector<Camera*>& shownCameras() const { return shownCameras_; }
    // Adds the cameras shown before the renderer was made.
    void seedShownCameras();
    // Render textures answer textureSize by the size they were last made at.
    void setRenderTextureSize(const std::string& name, Vec2 size) { renderTextureSizes_.insert_or_assign(name, size); }
    // Takes the checked pixels of an added texture; the headless renderer keeps only the size.
    virtual void storeTexture(const std::string& /*name*/, int /*width*/, int /*height*/,
                              std::vector<std::uint8_t> /*rgba*/) {}

private:
    World& world_;
    Resources& resources_;
    FrameStats stats_;
    std::vector<std::unique_ptr<RenderPass>> passes_;
    std::filesystem::path fontFile_;
    std::unique_ptr<FontAtlas> fonts_;
    bool fontFailed_ = false;
    AssetLoaderRegistration pixelLoader_;
    std::map<std::string, Vec2, std::less<>> addedTextureSizes_;
    std::map<std::string, std::optional<Vec2>, std::less<>> fileTextureSizes_;
    std::map<std::string, Vec2, std::less<>> renderTextureSizes_;
    std::map<std::string, std::array<float, 4>, std::less<>> globals_;
    std::optional<Rect> screenClip_;
    std::uint64_t fileSizesGeneration_ = 0;
    std::vector<Camera*> shownCameras_;
};

// Draws nothing: for headless runs. Cameras still get the screen size (the world's Device's, else 540 x 960), so
// screen conversions work the same.
class NullRenderer final : public Renderer {
public:
    NullRenderer(World& world, Resources& resources);

    bool drawsFrames() const override { return false; }
    Vec2 screenSize() const override;
    // Nothing is drawn: `done` is told false at the next frame.
    void requestScreenshot(std::filesystem::path file, std::function<void(bool)> done = {}) override;
    void onRender() override;

private:
    std::vector<std::function<void(bool)>> pendingScreenshots_;
    bool seeded_ = false;
};

} // namespace platform

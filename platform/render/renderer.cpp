/*
 * Holds the renderer parts that need no graphics device: gathering what a scene shows, ordering
 * passes, sizing camera targets, and looking up fonts, textures and global vectors. NullRenderer
 * builds on them to stand in where nothing is drawn, still giving cameras their size and answering
 * screenshot requests. The renderer registers itself as a service of its world, through which of()
 * finds it. Several lookups are cached, failures included, and are tried again only after the font
 * file or the resource roots change.
 */
#include "platform/render/renderer.hpp"

#include "platform/device/device.hpp"

#include <algorithm>
#include <span>

#include "platform/core/log.hpp"
#include "platform/image/image_decode.hpp"
#include "platform/render/bitmap.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/world_text.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/world.hpp"

namespace platform {
namespace {

// Walks depth first, parents before children. An inactive object ends the walk for its whole
// subtree, while a disabled component is skipped alone.
void collect(const SceneObject& object, SceneDrawables& out) {
    if (!object.activeInHierarchy()) return;
    for (const auto& c : object.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* m = componentCast<MeshRenderer>(c.get())) {
            out.meshes.push_back(m);
        } else if (auto* t = componentCast<WorldText>(c.get())) {
            out.texts.push_back(t);
        } else if (auto* cam = componentCast<Camera>(c.get())) {
            out.cameras.push_back(cam);
        } else if (auto* l = componentCast<Light>(c.get()); l && !out.light) {
            // The first active light met in the walk wins; later ones are ignored.
            out.light = l;
        }
    }
    for (const auto& child : object.children()) collect(*child, out);
}

void collectCameras(const SceneObject& object, std::vector<Camera*>& out) {
    if (!object.activeInHierarchy()) return;
    for (const auto& c : object.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* camera = componentCast<Camera>(c.get())) out.push_back(camera);
    }
    for (const auto& child : object.children()) collectCameras(*child, out);
}

// The sort is stable, so cameras of equal depth keep the order they were found in: depths 1, 0, 1
// put the second camera first and leave the other two in order.
void sortByDepth(std::vector<Camera*>& cameras) {
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
}

} // namespace

SceneDrawables collectDrawables(const World& world) {
    SceneDrawables out;
    for (auto* root : world.roots()) collect(*root, out);
    sortByDepth(out.cameras);
    return out;
}

Renderer::Renderer(World& world, Resources& resources)
    : world_(world), resources_(resources), fontFile_(FontAtlas::defaultFontFile()),
      fileSizesGeneration_(resources.rootsGeneration()) {
    // Both failures log a warning and return a null image, which textureSize() turns into an empty
    // size.
    pixelLoader_ = resources_.registerLoader<DecodedImage>("texture", [](Resources& r, std::string_view path) {
        auto file = r.readFile(path, {kImageExtensions[0], kImageExtensions[1], kImageExtensions[2]});
        if (!file) {
            log::warn("render: texture '{}' not found", path);
            return std::shared_ptr<const DecodedImage>();
        }
        auto decoded =
            decodeImage(std::span(reinterpret_cast<const std::uint8_t*>(file->bytes.data()), file->bytes.size()));
        if (!decoded) {
            log::warn("image '{}' cannot be decoded", file->name);
            return std::shared_ptr<const DecodedImage>();
        }
        return std::make_shared<const DecodedImage>(std::move(*decoded));
    });
    world_.setService<Renderer>(this);
}

Renderer::~Renderer() {
    world_.clearService<Renderer>(this);
}

Renderer* Renderer::of(const World& world) {
    return world.service<Renderer>();
}

// Passes are held by pointer, so the returned reference survives later additions to the list and
// ends when the pass is removed.
RenderPass& Renderer::addPass(std::unique_ptr<RenderPass> pass) {
    passes_.push_back(std::move(pass));
    return *passes_.back();
}

// Matches by address and destroys the pass, so the reference passed in must not be used
// afterwards.
void Renderer::removePass(const RenderPass& pass) {
    std::erase_if(passes_, [&](const auto& p) { return p.get() == &pass; });
}

// Equal orders run in the order they were added. The list holds plain pointers, valid only as long
// as passes_ keeps those passes.
std::vector<RenderPass*> Renderer::passesAt(RenderStage stage) const {
    std::vector<RenderPass*> out;
    for (const auto& p : passes_) {
        if (p->stage() == stage) out.push_back(p.get());
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const RenderPass* a, const RenderPass* b) { return a->order() < b->order(); });
    return out;
}

// The passes share one list, so the result joins the cameras named at the three stages.
std::vector<const Camera*> Renderer::preparePasses(Vec2 targetSize) const {
    std::vector<const Camera*> drawnHere;
    for (RenderStage stage : {RenderStage::Opaque, RenderStage::Transparent, RenderStage::Overlay}) {
        for (RenderPass* pass : passesAt(stage)) pass->prepareFrame(targetSize, drawnHere);
    }
    return drawnHere;
}

void Renderer::setCameraTargets(const SceneDrawables& scene, Vec2 size) {
    setCameraTargets(scene.cameras, size);
}

// Adding a camera twice has no effect, so seeding may overlap with cameras that have already
// announced themselves.
void Renderer::cameraShown(Camera& camera) {
    if (std::find(shownCameras_.begin(), shownCameras_.end(), &camera) == shownCameras_.end())
        shownCameras_.push_back(&camera);
}

void Renderer::cameraHidden(const Camera& camera) {
    std::erase(shownCameras_, &camera);
}

void Renderer::seedShownCameras() {
    std::vector<Camera*> cameras;
    for (auto* root : world().roots()) collectCameras(*root, cameras);
    for (auto* camera : cameras) cameraShown(*camera);
}

// A camera that draws into a texture gets that texture's size; the others get the size of the
// frame.
void Renderer::setCameraTargets(const std::vector<Camera*>& cameras, Vec2 size) {
    for (auto* camera : cameras)
        camera->setTargetSize(camera->targetTexture().empty() ? size : camera->targetTextureSize());
}

// Opens the font on first use and remembers a failure, so a missing file is not tried again at
// each call.
FontAtlas* Renderer::fonts() {
    if (!fonts_ && !fontFailed_) {
        fonts_ = FontAtlas::open(fontFile_);
        fontFailed_ = fonts_ == nullptr;
    }
    return fonts_.get();
}

void Renderer::setFontFile(std::filesystem::path file) {
    fontFile_ = std::move(file);
    // Pointers from earlier fonts() calls must not be used after this. Clearing the failure flag
    // as well gives the new file its own attempt.
    fonts_.reset();
    fontFailed_ = false;
}

std::optional<Vec2> Renderer::textureSize(std::string_view path) {
    // Render textures come first, then added ones, then files, so a name present in several places
    // takes its size from the earliest.
    if (auto it = renderTextureSizes_.find(path); it != renderTextureSizes_.end()) return it->second;
    if (auto it = addedTextureSizes_.find(path); it != addedTextureSizes_.end()) return it->second;
    // A new generation means a path may now lead to another file, so sizes read from files are
    // forgotten. The other two tables do not depend on the roots.
    if (fileSizesGeneration_ != resources_.rootsGeneration()) {
        fileTextureSizes_.clear();
        fileSizesGeneration_ = resources_.rootsGeneration();
    }
    if (auto it = fileTextureSizes_.find(path); it != fileTextureSizes_.end()) return it->second;
    std::optional<Vec2> size;
    if (auto pixels = texturePixels(path))
        size = Vec2{static_cast<float>(pixels->width), static_cast<float>(pixels->height)};
    // An empty size is stored too, so a missing or broken image is not loaded again until the
    // roots change.
    fileTextureSizes_.emplace(std::string(path), size);
    return size;
}

std::shared_ptr<const DecodedImage> Renderer::texturePixels(std::string_view path) {
    return resources_.load<DecodedImage>(path);
}

bool Renderer::addTexture(std::string name, int width, int height, std::vector<std::uint8_t> rgba) {
    if (name.empty()) {
        log::warn("render: a texture needs a name");
        return false;
    }
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
        log::warn("render: texture '{}' refused: size {}x{}", name, width, height);
        return false;
    }
    // Four bytes per pixel, so a 2x3 image needs 24. The sides are widened before multiplying, so
    // the product is not computed in int.
    const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (rgba.size() != expected) {
        log::warn("render: texture '{}' refused: {} bytes for {}x{} pixels", name, rgba.size(), width, height);
        return false;
    }
    // Reusing a name replaces its recorded size. This happens only after the checks above, so a
    // refused image leaves the old entry alone.
    addedTextureSizes_.insert_or_assign(name, Vec2{static_cast<float>(width), static_cast<float>(height)});
    storeTexture(name, width, height, std::move(rgba));
    return true;
}

bool Renderer::addTexture(std::string name, DecodedImage image) {
    return addTexture(std::move(name), image.width, image.height, std::move(image.rgba));
}

NullRenderer::NullRenderer(World& world, Resources& resources) : Renderer(world, resources) {}

Vec2 NullRenderer::screenSize() const {
    // Without a Device service the screen counts as 540 by 960.
    const Device* device = world().service<Device>();
    if (!device) return {540, 960};
    return {static_cast<float>(device->screenWidth()), static_cast<float>(device->screenHeight())};
}

// The callback is kept and called with false at the next onRender(), not from inside this call.
void NullRenderer::requestScreenshot(std::filesystem::path file, std::function<void(bool)> done) {
    log::warn("screenshot '{}' skipped: nothing is drawn without a window", file.string());
    pendingScreenshots_.push_back(std::move(done));
}

void NullRenderer::onRender() {
    try {
        // Nothing is drawn: only the cameras need the frame's size.
        if (!seeded_) {
            // Picks up, at the first frame, the cameras already active in the scene.
            seedShownCameras();
            seeded_ = true;
        }
        setCameraTargets(shownCameras(), screenSize());
        // The list is taken out before the callbacks run, so one that asks for another screenshot
        // adds to a fresh list, answered at the next frame, and does not disturb this loop.
        auto pending = std::move(pendingScreenshots_);
        pendingScreenshots_.clear();
        for (auto& done : pending) {
            if (done) done(false);
        }
    } catch (const std::exception& e) {
        log::error("render: {}", e.what());
    }
}

// An empty value removes the entry; removing a name that was never set does nothing.
void Renderer::setGlobalVector(std::string_view name, std::optional<std::array<float, 4>> value) {
    if (value) {
        globals_.insert_or_assign(std::string(name), *value);
    } else if (auto it = globals_.find(name); it != globals_.end()) {
        globals_.erase(it);
    }
    // The mask clip is also kept as a rect, updated here so that both forms agree whichever setter
    // was used.
    if (name != kMaskClip) return;
    screenClip_.reset();
    if (value) {
        const auto& v = *value;
        // The vector holds two corners, the rect a corner and a size: {0.25, 0.1, 0.75, 0.9}
        // becomes x 0.25, y 0.1, width 0.5, height 0.8.
        screenClip_ = Rect{v[0], v[1], v[2] - v[0], v[3] - v[1]};
    }
}

std::optional<std::array<float, 4>> Renderer::globalVector(std::string_view name) const {
    if (auto it = globals_.find(name); it != globals_.end()) return it->second;
    return std::nullopt;
}

// Goes through setGlobalVector() and leaves screenClip_ to it, converting the rect back to its two
// corners.
void Renderer::setScreenClip(std::optional<Rect> fractions) {
    if (!fractions) return setGlobalVector(kMaskClip, std::nullopt);
    setGlobalVector(kMaskClip, std::array<float, 4>{fractions->x, fractions->y, fractions->xMax(), fractions->yMax()});
}

} // namespace platform

/*
 * Draws a frame of the world with OpenGL ES, either into the window or into an offscreen target
 * that is read back as a bitmap. Both routes end in drawFrame, which collects the drawables, draws
 * the light's shadow map, then the cameras that fill textures, then the screen cameras, and last
 * the 2D overlay. Meshes become instance records that are sorted, uploaded to one shared buffer
 * and drawn in runs, while quads and glyphs from render passes gather in a shared batch that must
 * be flushed before other drawing may follow. The Gpu struct holds the GL objects and the lighting
 * state of the frame, so lighting and shadow values have to be set before a mesh is drawn. GL
 * calls need the window's context to be current, which the entry points see to first.
 */
#include "platform/render/gl_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/effects_pass.hpp"
#include "platform/render/gl_device.hpp"
#include "platform/render/gl_frame_targets.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/quad_clip.hpp"
#include "platform/render/shadow_fit.hpp"
#include "platform/render/skeleton_stand_in.hpp"
#include "platform/render/ui_pass.hpp"
#include "platform/render/world_text.hpp"
#include "platform/scene/world.hpp"

namespace platform {
namespace {

// Local-to-world matrix through the parent chain (exact also under non-uniform parent scales).
Mat4 worldMatrix(const Transform& t) {
    Mat4 local = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    // The recursion ends at a transform without a parent. Nothing is cached, so each call walks
    // the whole chain again and costs one matrix product per ancestor.
    if (const Transform* parent = t.parent()) return worldMatrix(*parent) * local;
    return local;
}

// Packs a model matrix and a material into the record that the instanced attributes read. Yes/no
// values travel as 1.0 or 0.0 floats because the attributes are floats, and whatever is not
// assigned stays zero through the empty braces.
gl::InstanceData instanceOf(const Mat4& model, const Material& m, bool receivesShadows) {
    gl::InstanceData d{};
    std::copy(model.m.begin(), model.m.end(), d.model);
    d.color[0] = m.color.r;
    d.color[1] = m.color.g;
    d.color[2] = m.color.b;
    d.color[3] = m.color.a;
    d.uvTransform[0] = m.textureTiling.x;
    d.uvTransform[1] = m.textureTiling.y;
    d.uvTransform[2] = m.textureOffset.x;
    d.uvTransform[3] = m.textureOffset.y;
    d.flags[0] = m.lit ? 1.0f : 0.0f;
    d.flags[1] = receivesShadows ? 1.0f : 0.0f;
    d.wave[0] = m.wave.amplitude;
    d.wave[1] = m.wave.length;
    d.wave[2] = m.wave.speed;
    d.wave[3] = m.wave.anchor;
    return d;
}

// One mesh waiting to be drawn: the first three fields decide which draw call it can share, the
// next two only its place in the transparent order, and the instance is what gets uploaded.
struct MeshItem {
    const gl::GpuMesh* mesh;
    GLuint texture;
    bool doubleSided;
    int sortingOrder;
    float depth;
    gl::InstanceData instance;
};

// Sorting order and depth are left out on purpose of batching: the list is already in its final
// order, so neighbours may share a call even when those differ.
bool sameBatch(const MeshItem& a, const MeshItem& b) {
    return a.mesh == b.mesh && a.texture == b.texture && a.doubleSided == b.doubleSided;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int rounded(float v) {
    return static_cast<int>(std::lround(v));
}

} // namespace

// GL state that lives as long as the renderer. It is constructed before the context is made
// current, and its destructor deletes GL objects, so the context must be current when it is
// destroyed.
struct GlRenderer::Gpu {
    explicit Gpu(Resources& resources) : textures(resources) {}
    ~Gpu() {
        if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
    }

    gl::MeshProgram meshProgram;
    gl::ShadowProgram shadowProgram;
    gl::QuadProgram quadProgram;
    gl::MeshBuffers meshes;
    gl::TextureCache textures;
    // By name; lent to `textures` while they exist (declared after it, so gone first).
    std::unordered_map<std::string, gl::RenderTexture> renderTextures;
    gl::GlyphTexture glyphs;
    // Created in the renderer's constructor body, after makeCurrent(), and not together with this
    // struct.
    std::unique_ptr<gl::QuadBatch> quads;
    gl::OffscreenTarget offscreen;
    gl::ShadowMap shadowMap;
    gl::EdgeSmoothing smoothing;
    GLuint instanceBuffer = 0;
    // Staging copy of the instances, shared by drawItems and the shadow pass. Its contents matter
    // only until upload() has handed them to GL, so neither may expect it to survive the other.
    std::vector<gl::InstanceData> scratch;
    bool ok = false;

    // Lighting of the camera being drawn.
    Vec3 lightDirection = Vec3::down();
    Color lightColor = Color::black();
    Color ambient = Color::white();
    // Seconds of game time that surface waves move by.
    float time = 0.0f;
    // The shadow map of this frame, when the light casts shadows and something casts and receives them.
    std::optional<ShadowView> shadowView;
    // Meaningful only while shadowView is set; useMeshProgram does not read them otherwise, so
    // they may hold values of an earlier frame.
    float shadowStrength = 0.0f, shadowNormalOffset = 0.0f, shadowDepthBias = 0.0f;
    bool softShadows = false;
    // Reused per frame by the shadow pass.
    std::vector<MeshItem> casters;
    // Roots whose meshes and textures are on the GPU already, drawn or not (those of the last frame).
    std::unordered_set<const SceneObject*> warmedRoots, currentRoots;

    // Geometry and pictures of every mesh under `object`, hidden ones too, made ready before they are first shown
    // (a flag raised or a panel opened later then costs its frame nothing).
    void warmUp(const SceneObject& object) {
        // The results of get() are dropped, as the calls are made for their effect on the two
        // caches. Children are visited whether or not they are shown.
        for (const auto& c : object.components()) {
            if (const auto* m = dynamic_cast<const MeshRenderer*>(c.get())) {
                meshes.get(m->mesh());
                textures.get(m->material().texture);
            }
        }
        for (const auto& child : object.children()) warmUp(*child);
    }

    // Warms up the roots that are new since the last frame (a scene loaded, a template made at the top level).
    void warmUpNewRoots(const World& world) {
        // Pointers kept from the last frame are compared but never followed, since those roots may
        // be gone by now.
        currentRoots.clear();
        for (const SceneObject* root : world.roots()) {
            currentRoots.insert(root);
            if (!warmedRoots.count(root)) warmUp(*root);
        }
        // The set of this frame becomes the reference for the next, and the old one is kept for
        // its storage. A root that left the world drops out, so it is warmed again if it returns.
        warmedRoots.swap(currentRoots);
    }

    // Binds the mesh program and sends it the current lighting, time and shadow state. It runs for
    // each drawItems call, because the shadow pass and the quad batch may have switched programs
    // in between.
    void useMeshProgram(const Mat4& viewProjection) {
        glUseProgram(meshProgram.id);
        glUniformMatrix4fv(meshProgram.viewProjection, 1, GL_FALSE, viewProjection.data());
        glUniform3f(meshProgram.lightDirection, lightDirection.x, lightDirection.y, lightDirection.z);
        glUniform3f(meshProgram.lightColor, lightColor.r, lightColor.g, lightColor.b);
        glUniform3f(meshProgram.ambient, ambient.r, ambient.g, ambient.b);
        glUniform1f(meshProgram.time, time);
        glUniform1i(meshProgram.texture, 0);
        glUniform1i(meshProgram.shadowMap, 1);
        if (shadowView) {
            // Size of one shadow texel in texture coordinates, the step between neighbouring
            // samples: a map 1024 wide gives about 0.00098.
            const float texel = 1.0f / static_cast<float>(shadowMap.size());
            glUniformMatrix4fv(meshProgram.shadowMatrix, 1, GL_FALSE, shadowView->textureMatrix.data());
            glUniform4f(meshProgram.shadow, 1.0f, shadowStrength, shadowNormalOffset, shadowDepthBias);
            glUniform3f(meshProgram.shadowTexel, texel, texel, softShadows ? 1.0f : 0.0f);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowMap.texture());
        } else {
            // The zero in the first component, where the other branch sends 1, tells the program
            // that there is no shadow map, so unit 1 need not hold one.
            glUniform4f(meshProgram.shadow, 0.0f, 0.0f, 0.0f, 0.0f);
        }
        // drawInstances binds the surface texture without choosing a unit. If unit 1 stayed
        // active, that texture would replace the shadow map.
        glActiveTexture(GL_TEXTURE0);
    }

    // Replaces the whole buffer, so indices from an earlier upload no longer hold and its draws
    // must have been issued already. Respecifying the storage lets the driver keep the old data
    // for draws still in flight instead of waiting for them.
    void upload(const std::vector<gl::InstanceData>& instances) {
        if (!instanceBuffer) glGenBuffers(1, &instanceBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(gl::InstanceData)),
                     instances.data(), GL_STREAM_DRAW);
    }

    // Points the per-instance attributes of `mesh` at the uploaded instances from `first` on (and binds its arrays).
    void pointInstances(const gl::GpuMesh& mesh, std::size_t first) {
        // The vertex array comes first because it is what records the pointers. Each pointer also
        // captures the buffer bound at that moment, hence the bind on the next line.
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const auto stride = static_cast<GLsizei>(sizeof(gl::InstanceData));
        // The instanced draw call takes no first instance, so a run is chosen by moving the
        // attribute start: for first = 3 the pointers begin three records into the buffer.
        const std::size_t base = first * sizeof(gl::InstanceData);
        auto at = [base](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
        // A 4 x 4 matrix fills four consecutive attribute locations, one column of four floats (16
        // bytes) each, so column 2 starts 32 bytes into the model field.
        for (GLuint i = 0; i < 4; ++i) {
            glVertexAttribPointer(gl::kModel + i, 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(gl::InstanceData, model) + i * 16));
        }
        glVertexAttribPointer(gl::kColor, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(gl::InstanceData, color)));
        glVertexAttribPointer(gl::kUvTransform, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(gl::InstanceData, uvTransform)));
        glVertexAttribPointer(gl::kFlags, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(gl::InstanceData, flags)));
        glVertexAttribPointer(gl::kWave, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(gl::InstanceData, wave)));
    }

    // Draws `count` uploaded instances starting at `first` with one call.
    void drawInstances(const gl::GpuMesh& mesh, GLuint texture, bool doubleSided, std::size_t first, std::size_t count,
                       gl::DrawCounters& counters) {
        pointInstances(mesh, first);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Culling is set for each call rather than assumed, since the shadow pass and earlier
        // double-sided meshes leave it off.
        if (doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
        // Unbinding keeps a later element buffer bind from being recorded in this mesh's vertex
        // array.
        glBindVertexArray(0);
        ++counters.drawCalls;
        counters.instances += static_cast<int>(count);
        // The product is taken before the division: 10 instances of a mesh with 36 indices count
        // as 360 / 3 = 120 triangles.
        counters.triangles += static_cast<int>(count) * mesh.indexCount / 3;
    }

    // Items already in batch order: runs of the same geometry, texture and sidedness share a call.
    void drawItems(const std::vector<MeshItem>& items, const Mat4& viewProjection, gl::DrawCounters& counters) {
        if (items.empty()) return;
        scratch.clear();
        for (const auto& item : items) scratch.push_back(item.instance);
        upload(scratch);
        useMeshProgram(viewProjection);
        std::size_t start = 0;
        // The loop runs one step past the end to close the last run, and the size test comes first
        // so that items[size] is not read. For meshes A A B, i = 2 draws two from 0, and i = 3
        // draws one from 2.
        for (std::size_t i = 1; i <= items.size(); ++i) {
            if (i == items.size() || !sameBatch(items[i], items[start])) {
                drawInstances(*items[start].mesh, items[start].texture, items[start].doubleSided, start, i - start,
                              counters);
                start = i;
            }
        }
    }

    // Fits the light's view around the receivers and draws the casters' depth into the shadow map; without a
    // light that casts shadows, or without casters or receivers, the frame has no shadow view. The framebuffer
    // bound before is bound again (the caller sets its viewport).
    void drawShadowMap(const SceneDrawables& scene, gl::DrawCounters& counters) {
        // Cleared before the early returns, so that a frame without shadows does not sample the
        // map of an earlier one.
        shadowView.reset();
        const Light* light = scene.light;
        if (!light || light->shadows() == LightShadows::None || !shadowProgram.id) return;
        Bounds receivers, casting;
        casters.clear();
        for (MeshRenderer* renderer : scene.meshes) {
            const bool casts = renderer->shadowCaster(), receives = renderer->shadowReceiver();
            // Casting and receiving are separate: a renderer that only receives widens the
            // receivers' bounds but adds nothing to the map, and one that only casts does the
            // reverse.
            if (!casts && !receives) continue;
            const gl::GpuMesh* mesh = meshes.get(renderer->mesh());
            if (!mesh) continue;
            const Mat4 model = worldMatrix(renderer->transform());
            const MeshData& data = renderer->meshData();
            const Bounds bounds = Bounds::transformed(data.boundsMin, data.boundsMax, model);
            if (receives) receivers.add(bounds);
            if (!casts) continue;
            casting.add(bounds);
            // Texture, sidedness, order and depth get placeholder zeros because the shadow pass
            // sorts by mesh alone and binds no texture. The material still goes into the instance,
            // which carries the wave.
            casters.push_back({mesh, 0, false, 0, 0, instanceOf(model, renderer->material(), false)});
        }
        if (casters.empty()) return;
        shadowView = fitShadowView(light->direction(), receivers, casting);
        // The fit may yield no view; the empty optional then already means a frame without
        // shadows.
        if (!shadowView) return;

        // What is bound here differs from frame to frame (window, smoothing texture or offscreen
        // target), so it is asked for instead of assumed to be 0.
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        if (!shadowMap.begin(light->shadowResolution())) {
            // Without this reset the mesh program would be told to read a map that was not drawn.
            shadowView.reset();
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
            return;
        }
        // Width of one shadow texel in the units of the light view's extent, taken from the longer
        // side so that it covers both axes. An extent of 20 x 10 on a map of 2048 gives 20 / 2048,
        // about 0.0098, and so a normal offset of about 0.0146.
        const float texel = std::max(shadowView->extent.x, shadowView->extent.y) / static_cast<float>(shadowMap.size());
        shadowStrength = light->shadowStrength();
        shadowNormalOffset = texel * 1.5f;
        // The light's bias is turned into a fraction of the view's depth range: 0.05 over a range
        // of 25 becomes 0.002. The lower bound keeps a flat range from dividing by zero.
        shadowDepthBias = light->shadowBias() / std::max(shadowView->extent.z, kEpsilon);
        softShadows = light->shadows() == LightShadows::Soft;

        // Only equal meshes need to be neighbours here, so the order of the pointers themselves
        // has no meaning.
        std::stable_sort(casters.begin(), casters.end(),
                         [](const MeshItem& a, const MeshItem& b) { return a.mesh < b.mesh; });
        scratch.clear();
        for (const auto& item : casters) scratch.push_back(item.instance);
        upload(scratch);
        glUseProgram(shadowProgram.id);
        glUniformMatrix4fv(shadowProgram.viewProjection, 1, GL_FALSE, shadowView->viewProjection.data());
        glUniform1f(shadowProgram.time, time);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE); // thin and open shapes (discs, cloth) cast too
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Pushes the stored depths slightly away from the light, so that a surface does not shadow
        // itself through rounding. It must be off again before the scene is drawn, or visible
        // geometry would shift too.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 4.0f);
        std::size_t start = 0;
        for (std::size_t i = 1; i <= casters.size(); ++i) {
            // Goes on while the run lasts; at the end or at a new mesh, the casters from start up
            // to but not including i are drawn in one call.
            if (i < casters.size() && casters[i].mesh == casters[start].mesh) continue;
            const gl::GpuMesh& mesh = *casters[start].mesh;
            pointInstances(mesh, start);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(i - start));
            glBindVertexArray(0);
            ++counters.drawCalls;
            counters.triangles += static_cast<int>(i - start) * mesh.indexCount / 3;
            start = i;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
};

namespace {

// What passes draw with: quads and text go through the batch, meshes straight to the GPU.
class GlContext final : public RenderContext {
public:
    // The font is opened only when a pass asks for it.
    GlContext(GlRenderer::Gpu& gpu, RenderStage stage, const Camera* camera, Vec2 size, Renderer& renderer,
              const Mat4& matrix, gl::DrawCounters& counters)
        : gpu_(gpu), stage_(stage), camera_(camera), size_(size), renderer_(renderer), matrix_(matrix),
          counters_(counters) {}

    RenderStage stage() const override { return stage_; }
    const Camera* camera() const override { return camera_; }
    // Pictures drawn by cameras count as premultiplied because blending has already scaled their
    // colour by alpha: red 1 at alpha 0.5 over transparent black is stored as red 0.5, alpha 0.5.
    bool premultipliedTexture(std::string_view texture) const override {
        return gpu_.renderTextures.count(std::string(texture)) > 0;
    }
    void setCameraDrawer(std::function<void(const Camera&)> drawer) { cameraDrawer_ = std::move(drawer); }
    // Ignored outside the overlay. A camera drawn from here runs its own passes with contexts of
    // other stages, so the call cannot nest and overwrite the item lists that drawCamera shares
    // between calls.
    void drawCamera(const Camera& camera) override {
        if (stage_ == RenderStage::Overlay && cameraDrawer_) cameraDrawer_(camera);
    }
    Vec2 targetSize() const override { return size_; }
    FontAtlas* fonts() override {
        if (!fonts_) fonts_ = renderer_.fonts();
        return fonts_;
    }

    void drawQuads(std::span<const QuadVertex> vertices, std::string_view texture, BlendMode blend) override {
        const GLuint id = gpu_.textures.get(texture).id;
        // Clipping cuts the quads themselves instead of setting a scissor, so quads under
        // different clip rects can stay in the same batch. Quads wholly outside leave nothing to
        // add.
        if (const Rect* clip = overlayClip()) {
            clipped_.clear();
            clipQuads(vertices, *clip, clipped_);
            if (!clipped_.empty()) gpu_.quads->add(clipped_, id, false, blend);
            return;
        }
        gpu_.quads->add(vertices, id, false, blend);
    }
    void drawText(const TextRun& run, const Mat4& transform, Color tint) override {
        // fonts() has to come first, as it fills fonts_, which the rest of the line reads.
        if (!fonts() || run.atlasGeneration != fonts_->generation()) return; // laid out before the atlas was emptied
        gpu_.quads->addGlyphs(run, transform, tint, *fonts_, gpu_.glyphs, overlayClip());
    }
    // Draws at once, unlike quads and text, which wait in the batch. Overlay calls and shapes
    // without a GPU mesh draw nothing.
    void drawMesh(const MeshShape& shape, const Mat4& model, const Material& material) override {
        if (stage_ == RenderStage::Overlay) return;
        const gl::GpuMesh* mesh = gpu_.meshes.get(shape);
        if (!mesh) return;
        // Quads added before this mesh must reach the target before it, or they would be drawn
        // after it.
        gpu_.quads->flush();
        if (material.transparent) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        // There is no renderer to ask whether the mesh receives shadows, so a lit material is
        // taken to receive them. The sort fields stay zero because a single item needs no order.
        std::vector<MeshItem> items{{mesh, gpu_.textures.get(material.texture).id, material.doubleSided, 0, 0,
                                     instanceOf(model, material, material.lit)}};
        gpu_.drawItems(items, matrix_, counters_);
    }

private:
    const Rect* overlayClip() const { return stage_ == RenderStage::Overlay && clipRect() ? &*clipRect() : nullptr; }

    GlRenderer::Gpu& gpu_;
    std::vector<QuadVertex> clipped_;
    RenderStage stage_;
    const Camera* camera_;
    Vec2 size_;
    Renderer& renderer_;
    FontAtlas* fonts_ = nullptr;
    Mat4 matrix_;
    gl::DrawCounters& counters_;
    std::function<void(const Camera&)> cameraDrawer_;
};

} // namespace

GlRenderer::GlRenderer(World& world, Resources& resources, Window& window)
    : Renderer(world, resources), window_(window), gpu_(std::make_unique<Gpu>(resources)) {
    // Building programs and creating the batch are GL calls, so the context has to be current
    // first.
    window_.makeCurrent();
    // Frames depend on these two programs only. The shadow and smoothing programs are optional:
    // failing to build them costs a warning and the effect, not the frame.
    gpu_->ok = gpu_->meshProgram.build() && gpu_->quadProgram.build();
    gpu_->quads = std::make_unique<gl::QuadBatch>();
    if (!gpu_->ok) log::error("render: shaders unavailable, frames stay empty");
    if (gpu_->ok && !gpu_->shadowProgram.build()) log::warn("render: no shadow program, shadows are not drawn");
    if (gpu_->ok && window_.samples() < 2) {
        if (gpu_->smoothing.build()) {
            log::info("render: the window does not multisample; edges are smoothed after drawing");
        } else {
            log::warn("render: no edge smoothing program, edges stay stepped");
        }
    }
    // Every program is built: the compiler's own tables can go (a driver that keeps them for later builds may).
    glReleaseShaderCompiler();
    // Passes are added even when the programs failed; drawFrame then returns before it reaches
    // them.
    addPass(std::make_unique<EffectsPass>(world));
    addPass(std::make_unique<SkeletonPass>(*this));
    addPass(std::make_unique<UiPass>(*this));
}

GlRenderer::~GlRenderer() {
    // The GL objects belong to this window's context, so it is made current and gpu_ is released
    // here explicitly, while window_ must still exist.
    window_.makeCurrent();
    gpu_.reset();
}

bool GlRenderer::ready() const {
    return gpu_->ok;
}

Vec2 GlRenderer::screenSize() const {
    return window_.drawableSize();
}

// Only queues the request; the next window frame that gets drawn serves it. Requests queued before
// the same frame share one picture, and the callback may be empty.
void GlRenderer::requestScreenshot(std::filesystem::path file, std::function<void(bool)> done) {
    screenshots_.push_back({std::move(file), std::move(done)});
}

bool GlRenderer::smoothsEdges() const {
    return antialiasing_ && (window_.samples() > 1 || gpu_->smoothing.ready());
}

// An exception is logged and ends this frame without presenting it, so it does not reach the
// caller.
void GlRenderer::onRender() {
    try {
        window_.makeCurrent();
        const Vec2 size = window_.drawableSize();
        setStats(drawFrame(size, true));
        if (!screenshots_.empty()) {
            // Read before present(), because the back buffer's contents are not guaranteed after
            // the swap.
            Bitmap frame = readPixels(rounded(size.x), rounded(size.y));
            for (std::size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255; // the frame is opaque
            // The queue is emptied before callbacks run, so one that asks for another screenshot
            // adds to the next frame's queue and does not disturb this loop.
            auto pending = std::move(screenshots_);
            screenshots_.clear();
            for (auto& shot : pending) {
                const bool ok = savePng(frame, shot.file);
                if (ok) log::info("screenshot written to '{}'", shot.file.string());
                if (shot.done) shot.done(ok);
            }
        }
        window_.present();
    } catch (const std::exception& e) {
        log::error("render: {}", e.what());
    }
}

// Draws a frame outside the window and returns it with alpha as drawn. The result is empty for a
// size below 1, a refused target or an exception; if the programs failed to build, it is a plain
// black picture. Edge smoothing plays no part here, as multisampling is asked for instead.
std::optional<Bitmap> GlRenderer::renderToBitmap(int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    window_.makeCurrent();
    if (!gpu_->offscreen.bind(width, height, antialiasing_ ? kOffscreenSamples : 0)) return std::nullopt;
    std::optional<Bitmap> out;
    try {
        setStats(drawFrame({static_cast<float>(width), static_cast<float>(height)}, false));
        // Multisampled pixels cannot be read directly, so they are first resolved into a target
        // that can.
        gpu_->offscreen.resolveForReading();
        out = readPixels(width, height);
    } catch (const std::exception& e) {
        log::error("render: {}", e.what());
    }
    // Reached after an exception as well, so the offscreen target does not stay bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return out;
}

// The pixel data is moved, not copied, and its length is not compared with width and height here.
void GlRenderer::storeTexture(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba) {
    window_.makeCurrent();
    gpu_->textures.put(name, Bitmap{width, height, std::move(rgba)});
}

// Reads from whichever framebuffer is bound. The sizes are widened before multiplying so that
// large pictures do not overflow int; 2 x 3 pixels need 24 bytes. GL delivers the bottom row
// first, hence the flip.
Bitmap GlRenderer::readPixels(int width, int height) const {
    Bitmap b{width, height,
             std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, b.rgba.data());
    b.flipRows();
    return b;
}

// Unless intoWindow is set, the caller must have bound the target already. Without working
// programs the target is only cleared and the counters come back as zero.
FrameStats GlRenderer::drawFrame(Vec2 size, bool intoWindow) {
    gl::DrawCounters counters;
    // A window of size zero is treated as 1 x 1, so that the viewport and the smoothing texture
    // have a valid size.
    const int width = std::max(1, rounded(size.x)), height = std::max(1, rounded(size.y));
    SceneDrawables scene;
    if (gpu_->ok) {
        gpu_->warmUpNewRoots(world());
        scene = collectDrawables(world());
    }
    // A window that does not multisample gets the 3D scene through edge smoothing (when there is a scene).
    const bool smoothAfterScene = intoWindow && antialiasing_ && window_.samples() < 2 && !scene.cameras.empty() &&
                                  gpu_->smoothing.bindScene(width, height);
    // bindScene has bound its own target when it succeeded. If it was refused or not needed, the
    // scene goes straight to the window.
    if (intoWindow && !smoothAfterScene) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // glClear obeys both the scissor test and the depth mask, so leftovers of an earlier frame
    // would leave parts uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // What no camera's viewport covers (a shaken camera's edge moved in) shows the first screen camera's background.
    Color background = Color::black();
    for (const Camera* camera : scene.cameras) {
        if (!camera->targetTexture().empty()) continue;
        if (camera->clearMode() == CameraClear::Color) background = camera->clearColor();
        // Only the first camera without a target texture counts. If it does not clear to a colour,
        // the background stays black and later cameras are not asked.
        break;
    }
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!gpu_->ok) return {};

    if (FontAtlas* f = fontsIfOpen()) f->beginFrame();
    setCameraTargets(scene, size);
    // Scene text is a reason to open the fonts; without any, they are used only if already open.
    // The pointer may therefore be null, which skips text below.
    FontAtlas* textFonts = scene.texts.empty() ? fontsIfOpen() : fonts();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW); // outward faces are clockwise on screen in this left-handed world
    glCullFace(GL_BACK);

    if (scene.light) {
        gpu_->lightDirection = scene.light->direction();
        gpu_->lightColor = scene.light->color() * scene.light->intensity();
        gpu_->ambient = scene.light->ambient();
    } else {
        gpu_->lightDirection = Vec3::down();
        gpu_->lightColor = Color::black();
        gpu_->ambient = Color::white();
    }
    // Set before the shadow pass, so that waving surfaces cast shadows from the same moment at
    // which they are drawn.
    gpu_->time = static_cast<float>(world().clock().time());
    gpu_->drawShadowMap(scene, counters);

    // Passes that draw cameras at their own place in the frame (canvases drawn by a camera) say which.
    const std::vector<const Camera*> drawnByPasses = preparePasses(size);
    std::vector<MeshItem> opaque, transparent;
    // One camera's view into the bound target of `size` pixels.
    auto drawCamera = [&](const Camera* camera, Vec2 size) {
        const Vec2 origin = camera->pixelOrigin(), extent = camera->pixelSize();
        const int x = rounded(origin.x), y = rounded(origin.y), w = rounded(extent.x), h = rounded(extent.y);
        // A camera covering less than a pixel after rounding draws nothing, which also keeps
        // negative sizes away from glViewport.
        if (w < 1 || h < 1) return;
        // A camera that clips to the screen rect draws (and clears) only inside it.
        int sx = x, sy = y, sw = w, sh = h;
        const bool clipped = camera->clipsToScreenRect() && screenClip() && camera->targetTexture().empty();
        if (clipped) {
            const Rect clip = *screenClip();
            sx = std::max(x, rounded(clip.x * size.x));
            sy = std::max(y, rounded(clip.y * size.y));
            // Intersects the camera's rectangle with the screen clip, given as fractions of the
            // target. For a camera filling 800 pixels and a clip at x 0.25 with width 0.5, sx is
            // 200 and sw is 600 - 200 = 400.
            sw = std::min(x + w, rounded(clip.xMax() * size.x)) - sx;
            sh = std::min(y + h, rounded(clip.yMax() * size.y)) - sy;
            if (sw < 1 || sh < 1) return;
        }
        // The viewport keeps the camera's full rectangle even when clipped, so the picture is
        // cropped and not squeezed.
        glViewport(x, y, w, h);
        glScissor(sx, sy, sw, sh);
        if (camera->clearMode() != CameraClear::Nothing) {
            // glClear ignores the viewport; only the scissor keeps it from wiping what other
            // cameras drew beside this one.
            glEnable(GL_SCISSOR_TEST);
            glDepthMask(GL_TRUE);
            // Depth is cleared even if colour is kept, so this camera's scene lies over earlier
            // pictures instead of being hidden by their depths.
            GLbitfield bits = GL_DEPTH_BUFFER_BIT;
            if (camera->clearMode() == CameraClear::Color) {
                const Color c = camera->clearColor();
                glClearColor(c.r, c.g, c.b, c.a);
                bits |= GL_COLOR_BUFFER_BIT;
            }
            glClear(bits);
            glDisable(GL_SCISSOR_TEST);
        }
        if (clipped) glEnable(GL_SCISSOR_TEST);
        const Mat4 viewProjection = camera->viewProjectionMatrix();
        const Vec3 eye = camera->transform().position(), forward = camera->transform().forward();

        opaque.clear();
        transparent.clear();
        for (MeshRenderer* renderer : scene.meshes) {
            if (!camera->seesLayer(renderer->object().layer())) continue;
            const gl::GpuMesh* mesh = gpu_->meshes.get(renderer->mesh());
            if (!mesh) continue;
            const Material& m = renderer->material();
            const Mat4 model = worldMatrix(renderer->transform());
            // Depth is measured along the camera's forward axis, not as straight distance: from an
            // eye at the origin looking along z, an object at (3, 0, 4) has depth 4, not 5. It
            // uses the object's origin, not its nearest point.
            MeshItem item{mesh,
                          gpu_->textures.get(m.texture).id,
                          m.doubleSided,
                          m.sortingOrder,
                          Vec3::dot(model.translationPart() - eye, forward),
                          instanceOf(model, m, renderer->shadowReceiver())};
            (m.transparent ? transparent : opaque).push_back(item);
        }
        // Opaque: grouped by geometry and texture, each group one instanced call.
        std::stable_sort(opaque.begin(), opaque.end(), [](const MeshItem& a, const MeshItem& b) {
            // Depth and sorting order are not compared, since the depth test settles which opaque
            // surface is visible.
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            if (a.texture != b.texture) return a.texture < b.texture;
            return a.doubleSided < b.doubleSided;
        });
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        gpu_->drawItems(opaque, viewProjection, counters);

        auto runPasses = [&](RenderStage stage) {
            auto passes = passesAt(stage);
            if (passes.empty()) return;
            // The batch takes this camera's matrix and is flushed after the stage's last pass,
            // before the next step changes blending or depth state.
            gpu_->quads->begin(gpu_->quadProgram, viewProjection, counters);
            GlContext context(*gpu_, stage, camera, size, *this, viewProjection, counters);
            for (RenderPass* pass : passes) pass->render(context);
            gpu_->quads->flush();
        };
        runPasses(RenderStage::Opaque);

        // Transparent: back to front within each sorting order; neighbours that match still share a call.
        std::stable_sort(transparent.begin(), transparent.end(), [](const MeshItem& a, const MeshItem& b) {
            // Sorting order outranks distance: an item of order 0 at depth 2 is drawn before one
            // of order 1 at depth 9, although it is nearer.
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
            return a.depth > b.depth;
        });
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up in targets that keep it: 0.5 over 0.5
        // gives 0.5 + 0.5 * 0.5 = 0.75, whereas the colour factors would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still tested against opaque depth but write none, so they do
        // not cut holes in what is drawn behind them later.
        glDepthMask(GL_FALSE);
        gpu_->drawItems(transparent, viewProjection, counters);

        // Text in the scene: every glyph of every text through one batch.
        if (textFonts) {
            gpu_->quads->begin(gpu_->quadProgram, viewProjection, counters);
            for (WorldText* text : scene.texts) {
                if (!camera->seesLayer(text->object().layer()) || text->text().empty()) continue;
                const TextRun& run = text->run(*textFonts);
                Mat4 model = worldMatrix(text->transform());
                const SurfaceWave* wave = text->wave().active() ? &text->wave() : nullptr;
                // Text facing the camera keeps its world position and scale but takes the camera's
                // rotation in place of its own, and its wave is dropped.
                if (text->faceCamera()) {
                    const Transform& t = text->transform();
                    model = Mat4::trs(t.position(), camera->transform().rotation(), t.lossyScale());
                    wave = nullptr;
                }
                gpu_->quads->addGlyphs(run, model, Color::white(), *textFonts, gpu_->glyphs, nullptr, wave, gpu_->time);
            }
            gpu_->quads->flush();
        }
        runPasses(RenderStage::Transparent);
        // Puts back what the next camera's clear and the code after this one count on: depth
        // writes on and no scissor.
        glDepthMask(GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
    };

    // A camera that renders into a texture: the texture made (or kept) at the camera's size, drawn, resolved, and
    // lent to the texture cache under its name.
    auto drawIntoTexture = [&](const Camera& camera) {
        const Vec2 textureSize = camera.targetTextureSize();
        gl::RenderTexture& target = gpu_->renderTextures[camera.targetTexture()];
        // If the texture cannot be made, the camera is skipped and nothing new is lent under its
        // name.
        if (!target.ensure(rounded(textureSize.x), rounded(textureSize.y))) return;
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        target.bind();
        drawCamera(&camera, textureSize);
        target.resolve();
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        // Lent only after the resolve, when the texture holds the finished picture.
        gpu_->textures.lend(camera.targetTexture(), target.texture());
        setRenderTextureSize(camera.targetTexture(), textureSize);
    };

    // Cameras that render into textures first, so that the frame can show them; then the scene's.
    for (const Camera* camera : scene.cameras) {
        // These run in list order, so a camera that shows another's texture must come after it to
        // get this frame's picture.
        if (!camera->targetTexture().empty()) drawIntoTexture(*camera);
    }
    for (const Camera* camera : scene.cameras) {
        if (!camera->targetTexture().empty()) continue;
        // Cameras claimed by a pass are left for that pass to draw amid the overlay; drawing them
        // here too would show them twice.
        if (std::find(drawnByPasses.begin(), drawnByPasses.end(), camera) != drawnByPasses.end()) continue;
        drawCamera(camera, size);
    }

    // The scene's picture goes to the window through edge smoothing; the 2D layer is drawn over it unsmoothed.
    if (smoothAfterScene) gpu_->smoothing.resolveInto(0, width, height, counters);

    // The 2D layer over the whole frame.
    auto overlay = passesAt(RenderStage::Overlay);
    if (!overlay.empty()) {
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        // One unit is one pixel, so overlay passes place quads in pixels from 0 to the target's
        // size.
        const Mat4 pixels = Mat4::orthographic(0, size.x, 0, size.y, -1, 1);
        gpu_->quads->begin(gpu_->quadProgram, pixels, counters);
        GlContext context(*gpu_, RenderStage::Overlay, nullptr, size, *this, pixels, counters);
        // A pass drawing a camera amid the overlay: the camera's view, then back to the 2D layer.
        context.setCameraDrawer([&](const Camera& camera) {
            // Quads added so far belong beneath the camera's picture and must be drawn first. The
            // camera's own passes use the same batch, so it is begun again afterwards with the
            // pixel matrix, once viewport and depth test are back as the overlay needs them.
            gpu_->quads->flush();
            glEnable(GL_DEPTH_TEST);
            drawCamera(&camera, size);
            glViewport(0, 0, width, height);
            glDisable(GL_DEPTH_TEST);
            gpu_->quads->begin(gpu_->quadProgram, pixels, counters);
        });
        for (RenderPass* pass : overlay) pass->render(context);
        gpu_->quads->flush();
        glEnable(GL_DEPTH_TEST);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    // Takes one error flag per frame. It may stem from any GL call since the last check, including
    // uploads made between frames.
    if (GLenum error = glGetError(); error != GL_NO_ERROR) log::warn("render: GL error 0x{:x} in the frame", error);
    return {counters.drawCalls, counters.instances, counters.triangles};
}

} // namespace platform

// GPU side of the GLES renderer (programs, mesh buffers, textures, quad batch, offscreen target); GL headers inside.
#pragma once

#include <GLES3/gl3.h>

#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/bitmap.hpp"
#include "platform/render/font_atlas.hpp"
#include "platform/render/mat4.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/render_pass.hpp"
#include "platform/render/renderer.hpp"

namespace platform {
class Resources;
}

namespace platform::gl {

// A linked program, or 0 after an error line naming `name`.
GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string_view name);

// Lit, instanced meshes: per-vertex position, normal, uv; per-instance model matrix, colour, uv transform, flags
// (lit, receives shadows) and surface wave. Shadows come from a depth map on texture unit 1.
struct MeshProgram {
    GLuint id = 0;
    GLint viewProjection = -1, lightDirection = -1, lightColor = -1, ambient = -1, texture = -1, time = -1;
    GLint shadowMap = -1, shadowMatrix = -1, shadow = -1, shadowTexel = -1;
    bool build();
};

// Depth only, for the shadow map: the mesh program's geometry (with the wave) through the light's matrix.
struct ShadowProgram {
    GLuint id = 0;
    GLint viewProjection = -1, time = -1;
    bool build();
};

// Coloured, textured triangles (quads and glyphs) through one matrix.
struct QuadProgram {
    GLuint id = 0;
    GLint matrix = -1, texture = -1, coverage = -1;
    bool build();
};

// Attribute locations of the mesh program.
enum MeshAttribute : GLuint {
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kModel = 3,
    kColor = 7,
    kUvTransform = 8,
    kFlags = 9,
    kWave = 10
};

struct InstanceData {
    float model[16];
    float color[4];
    // Tiling in xy, offset in zw.
    float uvTransform[4];
    // Lit, receives shadows (0 or 1 each).
    float flags[2];
    // Amplitude, length, speed, anchor (SurfaceWave).
    float wave[4];
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

class MeshBuffers {
public:
    ~MeshBuffers();
    // nullptr for a shape without triangles (an empty bottle's liquid).
    const GpuMesh* get(const MeshShape& shape);

private:
    std::unordered_map<std::string, GpuMesh> meshes_;
};

struct GpuTexture {
    GLuint id = 0;
    int width = 1, height = 1;
};

// GPU textures by resource path, uploaded from the resources' pixels (which are then let go, so that a picture is not
// kept in memory twice) and kept for the renderer's life; a missing one is white, with one warning. When bundles
// change, textures of files and white ones are dropped, to be looked up again (from the new roots) when next drawn.
class TextureCache {
public:
    explicit TextureCache(Resources& resources);
    ~TextureCache();
    const GpuTexture& white();
    const GpuTexture& get(std::string_view path);
    // Makes `path` draw a texture someone else owns (a render texture), until lent again or taken back.
    void lend(const std::string& path, const GpuTexture& texture);
    void takeBack(const std::string& path);
    // Uploads pixels (rows top to bottom) as the texture of `path`, replacing whatever it held; a picture larger
    // than the driver takes stays white, with a warning.
    void put(const std::string& path, Bitmap pixels);

private:
    struct Entry {
        GpuTexture gpu;
        // Made from a file's pixels (or white for a missing file), rather than put by the program.
        bool fromFile = false;
        std::weak_ptr<const DecodedImage> source;
        // Owned elsewhere: never deleted here.
        bool lent = false;
    };
    // Fills `t` with the pixels, in its own GL texture (a fresh one when it shares the white one).
    void upload(GpuTexture& t, Bitmap bitmap);
    void dropStaleFiles();

    Resources& resources_;
    GpuTexture white_;
    std::unordered_map<std::string, Entry> textures_;
    std::uint64_t generation_ = 0;
};

// The font atlas on the GPU, brought up to date before it is drawn with.
class GlyphTexture {
public:
    ~GlyphTexture();
    GLuint sync(FontAtlas& atlas);

private:
    GLuint id_ = 0;
    int size_ = 0;
};

struct DrawCounters {
    int drawCalls = 0;
    int instances = 0;
    int triangles = 0;
};

// Collects quads that share a texture and blend mode and draws them in one call, in submission order.
class QuadBatch {
public:
    QuadBatch();
    ~QuadBatch();
    // The matrix of everything submitted until the next call; flushes what came before.
    void begin(const QuadProgram& program, const Mat4& matrix, DrawCounters& counters);
    // `coverage`: the texture's red channel is the alpha (glyphs).
    void add(std::span<const QuadVertex> vertices, GLuint texture, bool coverage, BlendMode blend);
    // Glyph quads come with atlas pixel coordinates and are turned into uv at draw time; with a clip, only what lies
    // inside it (in transformed x and y) is drawn. With a wave, each corner is moved along the text's local z by the
    // wave's offset at `time` before the transform.
    void addGlyphs(const TextRun& run, const Mat4& transform, Color tint, FontAtlas& atlas, GlyphTexture& texture,
                   const Rect* clip = nullptr, const SurfaceWave* wave = nullptr, float time = 0.0f);
    void flush();

private:
    struct Vertex {
        float position[3];
        float uv[2];
        float color[4];
    };
    void push(const QuadVertex& v);

    const QuadProgram* program_ = nullptr;
    DrawCounters* counters_ = nullptr;
    Mat4 matrix_;
    std::vector<Vertex> vertices_;
    std::vector<QuadVertex> clipped_;
    GLuint texture_ = 0;
    bool coverage_ = false;
    BlendMode blend_ = BlendMode::Alpha;
    // Glyph quads waiting in the batch were given uv for an atlas of this size.
    int glyphAtlasSize_ = 0;
    FontAtlas* glyphAtlas_ = nullptr;
    GlyphTexture* glyphTexture_ = nullptr;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::size_t indexQuads_ = 0;
};

// A texture a camera renders into: drawn multisampled where the driver allows it and resolved into the texture,
// whose colours carry their alpha (premultiplied).
class RenderTexture {
public:
    RenderTexture() = default;
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    // Makes it this size (keeping it when it is already); false, after an error line, when the driver refuses.
    bool ensure(int width, int height);
    // Binds it for drawing.
    void bind() const;
    // Brings what was drawn into the texture.
    void resolve() const;
    GpuTexture texture() const { return {texture_, width_, height_}; }

private:
    void release();
    GLuint texture_ = 0, resolveFbo_ = 0;
    GLuint drawFbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool multisampled_ = false;
};

// A framebuffer with colour and depth for rendering offscreen, multisampled when asked (and the driver can).
class OffscreenTarget {
public:
    ~OffscreenTarget();
    // Binds a target of this size and up to `samples` samples per pixel (0 or 1: one), making it first; false when
    // the driver refuses it.
    bool bind(int width, int height, int samples = 0);
    // Samples per pixel of the bound target (1 without multisampling).
    int samples() const { return samples_; }
    // Makes what was drawn readable: a multisampled target is resolved into a plain one, which is bound for reading.
    void resolveForReading();

private:
    void release();
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    GLuint resolveFbo_ = 0, resolveColor_ = 0;
    int width_ = 0, height_ = 0, samples_ = 1, requested_ = 0;
};

} // namespace platform::gl

/*
 * Wraps the OpenGL ES objects the renderer draws with: shader programs, mesh and texture caches, a
 * quad batch and two kinds of offscreen target. The caches upload a shape or image on first
 * request and hand out the stored copy afterwards. QuadBatch queues quads until the texture,
 * blending, program or matrix changes, and its flush brings the glyph texture up to date just
 * before drawing. The targets draw into renderbuffers, whose colour has to be resolved before it
 * can be sampled or, when multisampled, read. Destructors call GL too, so the context must outlive
 * these objects.
 */
#include "platform/render/gl_device.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/image/image_decode.hpp"
#include "platform/render/bitmap.hpp"
#include "platform/render/quad_clip.hpp"
#include "platform/resources/resources.hpp"

namespace platform::gl {
namespace {

// The surface wave (SurfaceWave::offset) of per-instance aWave (amplitude, length, speed, anchor) at uTime, and the
// normal bent to match; put between the declarations and main() of the mesh and shadow vertex shaders.
constexpr const char* kWaveFunction = R"(
vec3 waved(vec3 p, inout vec3 n) {
    if (aWave.x == 0.0 || aWave.y <= 0.0) return p;
    float side = p.x < aWave.w ? -1.0 : 1.0;
    float d = abs(p.x - aWave.w);
    float k = 6.2831853 / aWave.y;
    float ramp = min(d / aWave.y, 1.0);
    float phase = k * d - aWave.z * uTime;
    float slope = aWave.x * ((d < aWave.y ? sin(phase) / aWave.y : 0.0) + ramp * k * cos(phase)) * side;
    n = vec3(n.x - slope * n.z, n.y, n.z);
    return vec3(p.x, p.y, p.z + aWave.x * ramp * sin(phase));
}
)";

// Only the declarations: the build methods append kWaveFunction, which reads aWave and uTime, and
// then the main part. The locations are those of kMeshVertex, so both shaders can draw from the
// vertex arrays MeshBuffers sets up.
constexpr const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 10) in vec4 aWave;
uniform mat4 uViewProjection;
uniform float uTime;
)";

// waved wants a normal to bend; here it is a throwaway. The same displacement as in the mesh
// shader keeps the shadow on the waving surface.
constexpr const char* kShadowVertexMain = R"(
void main() {
    vec3 normal = vec3(0.0, 0.0, 1.0);
    gl_Position = uViewProjection * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(waved(aPosition, normal), 1.0));
}
)";

constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Attributes from location 3 on are per instance: four model matrix columns, colour, uv scale (xy)
// and offset (zw), flags for lit and shadow receiving, and the wave.
constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aUvTransform;
layout(location = 9) in vec2 aFlags;
layout(location = 10) in vec4 aWave;
uniform mat4 uViewProjection;
uniform float uTime;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vLit;
out float vReceive;
out vec3 vWorld;
)";

// waved must run before vNormal is computed because it changes normal in place. The inverse
// transpose keeps normals perpendicular to the surface under uneven scaling. The wave acts in
// model space, before the instance's matrix.
constexpr const char* kMeshVertexMain = R"(
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec3 normal = aNormal;
    vec3 position = waved(aPosition, normal);
    vNormal = transpose(inverse(mat3(model))) * normal;
    vUv = aUv * aUvTransform.xy + aUvTransform.zw;
    vColor = aColor;
    vLit = aFlags.x;
    vReceive = aFlags.y;
    vec4 world = model * vec4(position, 1.0);
    vWorld = world.xyz;
    gl_Position = uViewProjection * world;
}
)";

// lightReaching moves the sampled point along the normal, more where light grazes: at facing 1 by
// 0.5 of uShadow.z, near 0 by about 1.5 of it, which counters self-shadowing. Points outside the
// shadow map count as lit, and the 3 x 3 loop averages nine comparisons. main flips the normal of
// back faces, looks the shadow up only where light arrives, and mixes towards plain white light
// for unlit instances. Shadow scales the diffuse part alone, so ambient light remains.
constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vLit;
in float vReceive;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
// On (0 or 1), strength, offset along the normal (world units), depth bias (shadow map depth).
uniform vec4 uShadow;
// One texel of the shadow map in uv (xy); z: 0 takes one tap, 1 filters over 3 x 3 taps.
uniform vec3 uShadowTexel;
out vec4 fragColor;

float lightReaching(vec3 n, float facing) {
    vec3 p = vWorld + n * uShadow.z * (1.5 - facing);
    vec4 s = uShadowMatrix * vec4(p, 1.0);
    vec3 c = s.xyz / s.w;
    if (c.x <= 0.0 || c.y <= 0.0 || c.x >= 1.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    c.z -= uShadow.w;
    if (uShadowTexel.z == 0.0) return texture(uShadowMap, c);
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) sum += texture(uShadowMap, vec3(c.xy + vec2(x, y) * uShadowTexel.xy, c.z));
    }
    return sum / 9.0;
}

void main() {
    vec4 base = texture(uTexture, vUv) * vColor;
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    float facing = dot(n, -uLightDirection);
    float diffuse = max(facing, 0.0);
    if (uShadow.x > 0.0 && vReceive > 0.0 && diffuse > 0.0)
        diffuse *= mix(1.0, lightReaching(n, diffuse), uShadow.y);
    vec3 light = mix(vec3(1.0), uAmbient + uLightColor * diffuse, vLit);
    fragColor = vec4(base.rgb * light, base.a);
}
)";

constexpr const char* kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// Coverage textures hold one channel, so red scales the alpha and the colour comes from the
// vertex; other textures are multiplied by the vertex colour.
constexpr const char* kQuadFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uCoverage;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = uCoverage != 0 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

GLuint compile(GLenum type, const char* source, std::string_view name) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char info[1024] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        log::error("render: {} shader of '{}' does not compile: {}", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                   name, info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Alpha has its own factors so the target's alpha stays meaningful: 0.5 drawn over 0.5 gives 0.5 +
// 0.5 * 0.5 = 0.75, where GL_SRC_ALPHA would give 0.5. Additive drawing leaves the target's alpha
// as it is. Modes other than the two tested get ordinary alpha blending.
void setBlend(BlendMode blend) {
    if (blend == BlendMode::Additive) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else if (blend == BlendMode::Premultiplied) {
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void setSampling(bool mipmaps, bool repeat) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

} // namespace

GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string_view name) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, name);
    // Both shaders are compiled before either is checked, so one run logs the errors of both.
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, name);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The program keeps attached shaders alive; deleting them now means they go away together with
    // it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char info[1024] = {};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        log::error("render: program '{}' does not link: {}", name, info);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool MeshProgram::build() {
    // #version must come first in a shader, so the declarations lead; GLSL also needs aWave and
    // uTime declared before waved uses them.
    const std::string vertex = std::string(kMeshVertex) + kWaveFunction + kMeshVertexMain;
    id = buildProgram(vertex.c_str(), kMeshFragment, "mesh");
    if (!id) return false;
    viewProjection = glGetUniformLocation(id, "uViewProjection");
    lightDirection = glGetUniformLocation(id, "uLightDirection");
    lightColor = glGetUniformLocation(id, "uLightColor");
    ambient = glGetUniformLocation(id, "uAmbient");
    texture = glGetUniformLocation(id, "uTexture");
    time = glGetUniformLocation(id, "uTime");
    shadowMap = glGetUniformLocation(id, "uShadowMap");
    shadowMatrix = glGetUniformLocation(id, "uShadowMatrix");
    shadow = glGetUniformLocation(id, "uShadow");
    shadowTexel = glGetUniformLocation(id, "uShadowTexel");
    return true;
}

bool ShadowProgram::build() {
    const std::string vertex = std::string(kShadowVertex) + kWaveFunction + kShadowVertexMain;
    id = buildProgram(vertex.c_str(), kShadowFragment, "shadow");
    if (!id) return false;
    viewProjection = glGetUniformLocation(id, "uViewProjection");
    time = glGetUniformLocation(id, "uTime");
    return true;
}

bool QuadProgram::build() {
    id = buildProgram(kQuadVertex, kQuadFragment, "quad");
    if (!id) return false;
    matrix = glGetUniformLocation(id, "uMatrix");
    texture = glGetUniformLocation(id, "uTexture");
    coverage = glGetUniformLocation(id, "uCoverage");
    return true;
}

MeshBuffers::~MeshBuffers() {
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
}

// Uploads a shape on first use and finds it by key afterwards. A shape without indices is cached
// too, with indexCount 0, so the library is not asked for it again, and the caller gets nullptr to
// skip it.
const GpuMesh* MeshBuffers::get(const MeshShape& shape) {
    std::string key = shape.key();
    if (auto it = meshes_.find(key); it != meshes_.end()) return it->second.indexCount > 0 ? &it->second : nullptr;
    const MeshData& data = MeshLibrary::shared().get(shape);
    GpuMesh m;
    if (!data.indices.empty()) {
        // The attribute pointers below assume eight packed floats: position at 0, normal at 3 and
        // uv at 6.
        static_assert(sizeof(MeshVertex) == 8 * sizeof(float), "mesh vertices are uploaded as they are");
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        // The vertex array records the index buffer bound while it is active, so this has to come
        // after glBindVertexArray and before the unbind.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
        glEnableVertexAttribArray(kNormal);
        glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(kUv);
        glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
        // A divisor of 1 advances these once per instance. No pointers are set here, so the
        // drawing code has to point them at its instance buffer before a draw.
        for (GLuint a = kModel; a <= kWave; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
    }
    auto [it, inserted] = meshes_.emplace(std::move(key), m);
    return it->second.indexCount > 0 ? &it->second : nullptr;
}

TextureCache::TextureCache(Resources& resources) : resources_(resources), generation_(resources.rootsGeneration()) {}

TextureCache::~TextureCache() {
    for (auto& [path, entry] : textures_) {
        // Failed images share the id of white_, which is deleted once below, and lent textures
        // belong to their lender.
        if (entry.gpu.id != white_.id && !entry.lent) glDeleteTextures(1, &entry.gpu.id);
    }
    if (white_.id) glDeleteTextures(1, &white_.id);
}

const GpuTexture& TextureCache::white() {
    if (!white_.id) {
        const std::uint8_t pixel[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_.id);
        glBindTexture(GL_TEXTURE_2D, white_.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        setSampling(false, true);
    }
    return white_;
}

// Runs when the resource roots have changed. Textures from put and lend are kept; a file's texture
// is kept only while the resources still hold the very image it was made from.
void TextureCache::dropStaleFiles() {
    generation_ = resources_.rootsGeneration();
    for (auto it = textures_.begin(); it != textures_.end();) {
        const Entry& entry = it->second;
        std::shared_ptr<const DecodedImage> current;
        if (entry.fromFile) current = resources_.cached<DecodedImage>(it->first);
        // current has to be checked for null: an expired source also locks to null, and two nulls
        // would compare equal and keep a stale texture.
        if (!entry.fromFile || (current && current == entry.source.lock())) {
            ++it;
            continue;
        }
        if (entry.gpu.id != white_.id && !entry.lent) glDeleteTextures(1, &entry.gpu.id);
        it = textures_.erase(it);
    }
}

const GpuTexture& TextureCache::get(std::string_view path) {
    if (path.empty()) return white();
    // Stale entries are dropped before the lookup, or a changed root would still give the old
    // picture.
    if (generation_ != resources_.rootsGeneration()) dropStaleFiles();
    if (auto it = textures_.find(std::string(path)); it != textures_.end()) return it->second.gpu;
    std::shared_ptr<const DecodedImage> pixels = resources_.load<DecodedImage>(path);
    // The failure is cached as well, so the file is not tried again for each draw. Its source is
    // empty, so dropStaleFiles removes it and the next request tries again after the roots change.
    if (!pixels) {
        // The resources have said why; it is drawn white.
        return textures_.emplace(std::string(path), Entry{white(), true, {}}).first->second.gpu;
    }
    Entry entry{GpuTexture{}, true, pixels};
    upload(entry.gpu, Bitmap{pixels->width, pixels->height, pixels->rgba});
    // The GPU holds the picture now: the decoded copy is let go rather than kept twice. A later change of the asset
    // roots finds it gone and reads the file again.
    pixels.reset();
    resources_.forget(path);
    return textures_.emplace(std::string(path), std::move(entry)).first->second.gpu;
}

void TextureCache::upload(GpuTexture& t, Bitmap bitmap) {
    // Rows go bottom first, so that uv (0, 0) is the image's bottom-left corner.
    bitmap.flipRows();
    // An entry that holds the shared white texture gets a name of its own, otherwise the upload
    // would replace white for everything that uses it. A texture already owned is refilled under
    // the same name.
    if (!t.id || t.id == white_.id) glGenTextures(1, &t.id);
    t.width = bitmap.width;
    t.height = bitmap.height;
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bitmap.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    setSampling(true, true);
}

// Registers a texture that stays the lender's: the lent flag keeps the destructor and
// dropStaleFiles from deleting it, so the lender frees it and calls takeBack first. A texture the
// cache itself made for this path is deleted, as its entry is about to be overwritten.
void TextureCache::lend(const std::string& path, const GpuTexture& texture) {
    auto it = textures_.find(path);
    if (it != textures_.end() && !it->second.lent && it->second.gpu.id != white().id)
        glDeleteTextures(1, &it->second.gpu.id);
    textures_.insert_or_assign(path, Entry{texture, false, {}, true});
}

void TextureCache::takeBack(const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end() && it->second.lent) textures_.erase(it);
}

void TextureCache::put(const std::string& path, Bitmap pixels) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    auto it = textures_.find(path);
    if (pixels.width > maxSize || pixels.height > maxSize) {
        log::warn("render: texture '{}' ({}x{}) is larger than the GPU takes ({}), drawn white", path, pixels.width,
                  pixels.height, maxSize);
        if (it != textures_.end() && it->second.gpu.id != white().id) glDeleteTextures(1, &it->second.gpu.id);
        textures_.insert_or_assign(path, Entry{white(), false, {}});
        return;
    }
    // A lent entry is dropped without deleting its texture, so the upload below makes a new one
    // rather than writing into the lender's.
    if (it != textures_.end() && it->second.lent) {
        textures_.erase(it);
        it = textures_.end();
    }
    if (it == textures_.end()) it = textures_.emplace(path, Entry{}).first;
    // From now on this counts as supplied pixels: dropStaleFiles would otherwise find no decoded
    // image for it and erase it.
    it->second.fromFile = false;
    it->second.source.reset();
    upload(it->second.gpu, std::move(pixels));
}

GlyphTexture::~GlyphTexture() {
    if (id_) glDeleteTextures(1, &id_);
}

// Copies atlas changes to the GPU and leaves the texture bound. Clearing the dirty range means one
// GlyphTexture can follow an atlas; a second one would miss the rows the first has taken.
GLuint GlyphTexture::sync(FontAtlas& atlas) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A size change needs new storage, so the whole atlas is sent and the dirty range no longer
    // matters.
    if (!id_ || size_ != atlas.atlasSize()) {
        if (!id_) glGenTextures(1, &id_);
        size_ = atlas.atlasSize();
        glBindTexture(GL_TEXTURE_2D, id_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size_, size_, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels().data());
        setSampling(false, false);
        atlas.clearDirty();
        return id_;
    }
    auto [first, last] = atlas.dirtyRows();
    glBindTexture(GL_TEXTURE_2D, id_);
    if (last > first) {
        // Full-width rows are sent, so the source is simply an offset: rows [10, 30) of a 512
        // atlas are 20 rows starting at byte 5120.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, size_, last - first, GL_RED, GL_UNSIGNED_BYTE,
                        atlas.pixels().data() + static_cast<std::size_t>(first) * static_cast<std::size_t>(size_));
        atlas.clearDirty();
    }
    return id_;
}

QuadBatch::QuadBatch() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Stored in the vertex array, so flush gets the index buffer back by binding vao_ alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

QuadBatch::~QuadBatch() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
}

// Quads already queued belong to the previous program and matrix, so they are drawn before these
// change. The program and counters are kept as pointers and must outlive the last flush that uses
// them.
void QuadBatch::begin(const QuadProgram& program, const Mat4& matrix, DrawCounters& counters) {
    flush();
    program_ = &program;
    matrix_ = matrix;
    counters_ = &counters;
}

void QuadBatch::push(const QuadVertex& v) {
    vertices_.push_back(
        {{v.position.x, v.position.y, v.position.z}, {v.uv.x, v.uv.y}, {v.color.r, v.color.g, v.color.b, v.color.a}});
}

// Quads keep their order: a change of texture, coverage or blending draws the queue first, so
// later quads land on top.
void QuadBatch::add(std::span<const QuadVertex> vertices, GLuint texture, bool coverage, BlendMode blend) {
    if (!vertices_.empty() && (texture != texture_ || coverage != coverage_ || blend != blend_)) flush();
    texture_ = texture;
    coverage_ = coverage;
    blend_ = blend;
    // Four vertices make a quad; a remainder is ignored, so 10 vertices give 2 quads.
    const std::size_t whole = vertices.size() / 4 * 4;
    for (std::size_t i = 0; i < whole; ++i) push(vertices[i]);
}

// Queues a run's glyphs without naming a texture: flush fetches it from the GlyphTexture, when
// glyphs rasterised in the meantime are in the atlas. The run has to belong to the atlas's current
// generation, as its cells are used unchecked.
void QuadBatch::addGlyphs(const TextRun& run, const Mat4& transform, Color tint, FontAtlas& atlas,
                          GlyphTexture& texture, const Rect* clip, const SurfaceWave* wave, float time) {
    if (!vertices_.empty() && (!coverage_ || blend_ != BlendMode::Alpha)) flush();
    const int size = atlas.atlasSize();
    if (!vertices_.empty() && glyphAtlasSize_ != size && glyphAtlasSize_ > 0) {
        // The atlas grew since these glyphs were queued; their cells kept their pixel positions.
        const float ratio = static_cast<float>(glyphAtlasSize_) / static_cast<float>(size);
        // Texture coordinates are fractions of the atlas size: after growth from 512 to 1024,
        // pixel 256 moves from 0.5 to 0.25.
        for (auto& v : vertices_) {
            v.uv[0] *= ratio;
            v.uv[1] *= ratio;
        }
    }
    coverage_ = true;
    texture_ = 0;
    blend_ = BlendMode::Alpha;
    glyphAtlasSize_ = size;
    glyphAtlas_ = &atlas;
    glyphTexture_ = &texture;
    const Color color = run.color * tint;
    const float inv = 1.0f / static_cast<float>(size);
    for (const auto& g : run.glyphs) {
        // A tag's colour replaces the rgb of run and tint, while both their alphas still apply, so
        // fading a text fades its tagged parts too.
        const Color glyphColor = g.ownColor ? Color{g.color.r, g.color.g, g.color.b, g.color.a * color.a} : color;
        const float u0 = static_cast<float>(g.atlasX) * inv, u1 = static_cast<float>(g.atlasX + g.atlasWidth) * inv;
        // Atlas rows run top down and are uploaded unflipped, so the top of a glyph has the
        // smaller v.
        const float vTop = static_cast<float>(g.atlasY) * inv,
                    vBottom = static_cast<float>(g.atlasY + g.atlasHeight) * inv;
        // Each side gets the wave's height at its own x, so a glyph tilts with the surface instead
        // of lying flat.
        const float zMin = wave ? wave->offset(g.min.x, time) : 0.0f, zMax = wave ? wave->offset(g.max.x, time) : 0.0f;
        const QuadVertex quad[4] = {{transform.transformPoint({g.min.x, g.min.y, zMin}), {u0, vBottom}, glyphColor},
                                    {transform.transformPoint({g.max.x, g.min.y, zMax}), {u1, vBottom}, glyphColor},
                                    {transform.transformPoint({g.max.x, g.max.y, zMax}), {u1, vTop}, glyphColor},
                                    {transform.transformPoint({g.min.x, g.max.y, zMin}), {u0, vTop}, glyphColor}};
        if (!clip) {
            for (const QuadVertex& v : quad) push(v);
            continue;
        }
        // Clipping sees transformed corners, so the rectangle is in the space the batch matrix
        // starts from. The scratch list is emptied per glyph because all of it is pushed next.
        clipped_.clear();
        clipQuads(quad, *clip, clipped_);
        for (const QuadVertex& v : clipped_) push(v);
    }
    if (counters_) counters_->instances += static_cast<int>(run.glyphs.size());
}

void QuadBatch::flush() {
    // Without a usable program the queue is thrown away rather than kept, so vertices do not pile
    // up.
    if (vertices_.empty() || !program_ || !program_->id) {
        vertices_.clear();
        return;
    }
    const std::size_t quads = vertices_.size() / 4;
    GLuint texture = texture_;
    // Done at the last moment, so cells rasterised since the first glyph was queued are in the
    // texture.
    if (coverage_ && glyphAtlas_ && glyphTexture_) texture = glyphTexture_->sync(*glyphAtlas_);
    glUseProgram(program_->id);
    glUniformMatrix4fv(program_->matrix, 1, GL_FALSE, matrix_.data());
    glUniform1i(program_->texture, 0);
    glUniform1i(program_->coverage, coverage_ ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    setBlend(blend_);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    // The pattern is the same for each batch, so the index buffer is rebuilt only when a batch has
    // more quads than it covers. Quad 1 gets 4, 5, 6 and 4, 6, 7. At least 256 quads are prepared
    // so small batches do not cause repeated rebuilds.
    if (quads > indexQuads_) {
        indexQuads_ = std::max<std::size_t>(quads, 256);
        std::vector<std::uint32_t> indices;
        indices.reserve(indexQuads_ * 6);
        for (std::uint32_t q = 0; q < indexQuads_; ++q) {
            const std::uint32_t b = q * 4;
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    if (counters_) {
        ++counters_->drawCalls;
        counters_->triangles += static_cast<int>(quads * 2);
    }
    vertices_.clear();
    glyphAtlasSize_ = 0;
}

RenderTexture::~RenderTexture() {
    release();
}

void RenderTexture::release() {
    if (drawFbo_) glDeleteFramebuffers(1, &drawFbo_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (texture_) glDeleteTextures(1, &texture_);
    drawFbo_ = resolveFbo_ = color_ = depth_ = texture_ = 0;
    width_ = height_ = 0;
    multisampled_ = false;
}

// Drawing goes to drawFbo_ with renderbuffers, while texture_ hangs on resolveFbo_ and gets its
// content from resolve. A call with unchanged size keeps all objects. After a failure the target
// is empty and the next call tries again.
bool RenderTexture::ensure(int width, int height) {
    if (texture_ && width == width_ && height == height_) return true;
    release();
    // Building binds framebuffers of its own; the caller's is put back at the end, on success and
    // on failure.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    setSampling(false, false);
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const GLsizei samples = std::min<GLint>(4, maxSamples);
    glGenFramebuffers(1, &drawFbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    // Can be run twice: the same renderbuffers get new storage, which is how a refused multisample
    // setup falls back to single sampling.
    auto storage = [&](GLsizei s) {
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    bool ok = samples > 1 && storage(samples);
    multisampled_ = ok;
    if (!ok) ok = storage(0);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!ok) {
        log::error("render: render texture {}x{} refused", width, height);
        release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void RenderTexture::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
}

// Needed even without multisampling, as the picture is in a renderbuffer until it is copied to the
// texture. Afterwards the read and draw bindings point at different framebuffers, so bind a target
// before drawing on.
void RenderTexture::resolve() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

OffscreenTarget::~OffscreenTarget() {
    release();
}

void OffscreenTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (resolveColor_) glDeleteRenderbuffers(1, &resolveColor_);
    fbo_ = color_ = depth_ = resolveFbo_ = resolveColor_ = 0;
    width_ = height_ = 0;
    samples_ = 1;
}

// Leaves the target bound for drawing. The size and the requested sample count decide on reuse,
// not the count granted: a request for 8 on a GPU that takes 4 would otherwise rebuild the target
// on each call.
bool OffscreenTarget::bind(int width, int height, int samples) {
    if (fbo_ && width == width_ && height == height_ && samples == requested_) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        return true;
    }
    release();
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    const int count = std::clamp(samples, 1, std::max(1, static_cast<int>(most)));
    auto storage = [&](GLuint buffer, GLenum format, int n) {
        glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        if (n > 1) {
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, format, width, height);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
        }
    };
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    storage(color_, GL_RGBA8, count);
    storage(depth_, GL_DEPTH24_STENCIL8, count);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // A multisampled buffer cannot be read back directly, so a single-sampled one is added to
    // resolve into. It has no depth, as resolveForReading copies colour only.
    if (complete && count > 1) {
        glGenFramebuffers(1, &resolveFbo_);
        glGenRenderbuffers(1, &resolveColor_);
        storage(resolveColor_, GL_RGBA8, 1);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    }
    if (!complete) {
        log::error("render: offscreen target {}x{} ({} samples) refused", width, height, count);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        release();
        return false;
    }
    width_ = width;
    height_ = height;
    samples_ = count;
    requested_ = samples;
    return true;
}

// With multisampling the colour is copied down first and resolveFbo_ ends up bound for drawing as
// well; without it only the read binding changes. Either way, call bind again before drawing more
// into the target.
void OffscreenTarget::resolveForReading() {
    if (!resolveFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
}

} // namespace platform::gl

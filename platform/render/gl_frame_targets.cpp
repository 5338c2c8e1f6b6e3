/*
 * Two offscreen targets around the main draw: a depth texture that receives the shadow pass, and a
 * scene texture that is filtered for jagged edges on its way to the final framebuffer.
 * `ShadowMap::begin` leaves its cleared target bound, so depth draws follow directly and the
 * caller then binds its next framebuffer. For smoothing, `build` must succeed first; then
 * `bindScene`, the scene's draws and `resolveInto` run in that order. Both targets are kept
 * between calls and remade only when the requested size changes.
 */
#include "platform/render/gl_frame_targets.hpp"

#include "platform/core/log.hpp"

namespace platform::gl {
namespace {

// One triangle over the whole target, made from the vertex index alone.
constexpr const char* kFullScreenVertex = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Finds edges by the luminance of the four diagonal neighbours, then averages along the edge's direction; pixels
// without a clear edge pass through unchanged.
constexpr const char* kSmoothingFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec3 m = texture(uScene, vUv).rgb;
    float lm = luma(m);
    float nw = luma(texture(uScene, vUv + vec2(-1.0, 1.0) * uTexel).rgb);
    float ne = luma(texture(uScene, vUv + vec2(1.0, 1.0) * uTexel).rgb);
    float sw = luma(texture(uScene, vUv + vec2(-1.0, -1.0) * uTexel).rgb);
    float se = luma(texture(uScene, vUv + vec2(1.0, -1.0) * uTexel).rgb);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.03, hi * 0.12)) {
        fragColor = vec4(m, 1.0);
        return;
    }
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, vUv - dir / 6.0).rgb + texture(uScene, vUv + dir / 6.0).rgb);
    vec3 b = 0.5 * a + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb + texture(uScene, vUv + dir * 0.5).rgb);
    float lb = luma(b);
    fragColor = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
)";

} // namespace

ShadowMap::~ShadowMap() {
    release();
}

// Zeroing the names makes a second call harmless and tells `begin` to create the target again.
// `refused_` is left as it is.
void ShadowMap::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    fbo_ = texture_ = 0;
    size_ = 0;
}

// A refusal is remembered: every later call returns false at once, whatever the size, so the error
// is logged a single time.
bool ShadowMap::begin(int size) {
    if (refused_) return false;
    if (!fbo_ || size != size_) {
        release();
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling compares a reference depth with the stored one: against a stored 0.6, 0.4
        // passes (1) and 0.7 fails (0). OpenGL ES 3.0 permits linear filtering of a depth texture
        // only in this mode; without it the texture would count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment to write or read. Both settings belong to the framebuffer
        // object, so making them at creation is enough.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log::error("render: shadow map {}x{} refused; drawing without shadows", size, size);
            release();
            refused_ = true;
            return false;
        }
        size_ = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    // Scissor and depth mask both restrict `glClear`; a leftover scissor box or a disabled mask
    // would keep old depths in the map.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    return true;
}

EdgeSmoothing::~EdgeSmoothing() {
    releaseTarget();
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

// On failure `program_` stays 0, which makes `bindScene` return false.
bool EdgeSmoothing::build() {
    program_ = buildProgram(kFullScreenVertex, kSmoothingFragment, "edge smoothing");
    if (!program_) return false;
    sceneUniform_ = glGetUniformLocation(program_, "uScene");
    texelUniform_ = glGetUniformLocation(program_, "uTexel");
    glGenVertexArrays(1, &vao_);
    return true;
}

// Frees only what depends on the size; the program and vertex array survive a resize.
void EdgeSmoothing::releaseTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

// Neither clears nor sets the viewport, whether the target is new or reused; both are left to the
// caller. A refused size is tried again on the next call.
bool EdgeSmoothing::bindScene(int width, int height) {
    if (!program_) return false;
    if (fbo_ && width == width_ && height == height_) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        return true;
    }
    releaseTarget();
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The filter samples at fractions of a texel, so linear filtering does part of the averaging;
    // clamping keeps border pixels from picking up the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log::error("render: scene texture {}x{} for edge smoothing refused", width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        releaseTarget();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

// Needs a scene from a successful `bindScene`. Leaves `framebuffer` bound, scissor, blending and
// culling off, and the depth test on whatever it was before.
void EdgeSmoothing::resolveInto(GLuint framebuffer, int width, int height, DrawCounters& counters) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glUniform1i(sceneUniform_, 0);
    // Uses the scene's own size, not the destination's: 1280x720 gives steps of 1/1280 and 1/720,
    // one texel to each neighbour.
    glUniform2f(texelUniform_, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
    glBindVertexArray(vao_);
    // Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3), which covers the whole viewport
    // without a vertex buffer.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    ++counters.drawCalls;
    counters.triangles += 1;
}

} // namespace platform::gl

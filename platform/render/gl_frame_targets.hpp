// Where the GLES renderer draws besides the window: the light's shadow map, and the scene picture that edge
// smoothing reads for windows that do not multisample. GL headers inside.
#pragma once

#include <GLES3/gl3.h>

#include "platform/render/gl_device.hpp"

namespace platform::gl {

// A square depth texture the shadow pass draws into and the mesh program compares against (linear filtering, so
// that every tap is itself a 2 x 2 comparison).
class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Binds the map's framebuffer at this size (made on first use or a new size) with its viewport set and depth
    // cleared; false, with an error line once, when the driver refuses it.
    bool begin(int size);
    GLuint texture() const { return texture_; }
    int size() const { return size_; }

private:
    void release();
    GLuint fbo_ = 0, texture_ = 0;
    int size_ = 0;
    bool refused_ = false;
};

// Edge smoothing after drawing: the scene is drawn into a colour texture, then one pass of luminance-guided
// filtering along edges (in the manner of FXAA) writes it into another framebuffer.
class EdgeSmoothing {
public:
    EdgeSmoothing() = default;
    ~EdgeSmoothing();
    EdgeSmoothing(const EdgeSmoothing&) = delete;
    EdgeSmoothing& operator=(const EdgeSmoothing&) = delete;

    // False when its program cannot be built (smoothing is then skipped).
    bool build();
    bool ready() const { return program_ != 0; }
    // Binds the scene texture of this size (colour and depth, made on first use or a new size); false when refused.
    bool bindScene(int width, int height);
    // Draws the smoothed scene into `framebuffer` over its whole `width` x `height`; one draw call.
    void resolveInto(GLuint framebuffer, int width, int height, DrawCounters& counters);

private:
    void releaseTarget();
    GLuint program_ = 0, vao_ = 0;
    GLint sceneUniform_ = -1, texelUniform_ = -1;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

} // namespace platform::gl

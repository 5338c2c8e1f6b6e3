// A facility plugged into the frame loop (physics, input, rendering, HTTP polling) at its phases.
#pragma once

namespace platform {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Input and everything that arrives from outside (pointer, keys, HTTP completions, host messages).
    virtual void onInput(float /*unscaledDelta*/) {}
    // One fixed physics step, after the components' onPhysicsStep.
    virtual void onPhysicsStep(float /*step*/) {}
    // After the tweens: animation players, particles.
    virtual void onAnimate(float /*delta*/) {}
    // Draws the frame (nothing when headless).
    virtual void onRender() {}
};

} // namespace platform

// A facility plugged into the frame loop (window, host, UI, physics, animation, audio, rendering) at a stated place.
#pragma once

namespace platform {

class DriverCommands;

// Places within a phase, lowest first. Every phase runs its systems in this one order.
namespace system_order {
// The window's events (the GL renderer polls them in the input phase): first, so a touch counts in its own frame.
inline constexpr int kWindowEvents = 100;
// The native host's texts to ReceiverResult.
inline constexpr int kHost = 200;
// Input state, layout and pointer dispatch.
inline constexpr int kUi = 300;
inline constexpr int kPhysics = 400;
inline constexpr int kAnimation = 500;
inline constexpr int kAudio = 600;
inline constexpr int kRender = 900;
// Systems a program or test adds of its own.
inline constexpr int kExtra = 1000;
} // namespace system_order

class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    // Place within each phase (see system_order); systems with equal places keep the order they were added in.
    virtual int order() const = 0;
    // Names the system in error lines.
    virtual const char* systemName() const = 0;

    // Input and everything that arrives from outside (pointer, keys, HTTP completions, host messages).
    virtual void onInput(float /*unscaledDelta*/) {}
    // One fixed physics step, after the components' onPhysicsStep.
    virtual void onPhysicsStep(float /*step*/) {}
    // After the tweens: animation players, particles.
    virtual void onAnimate(float /*delta*/) {}
    // Draws the frame (nothing when headless).
    virtual void onRender() {}

    // Adds this facility's commands to the scripted driver.
    virtual void addDriverCommands(DriverCommands& /*commands*/) {}
};

} // namespace platform

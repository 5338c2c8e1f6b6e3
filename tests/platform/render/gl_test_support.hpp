// What the GL tests of the renderer share: one hidden window for the whole test program and colour checks.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/core/math.hpp"
#include "platform/render/bitmap.hpp"
#include "platform/render/window.hpp"

namespace render_test {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
inline const platform::Color kClear{0.1f, 0.12f, 0.2f, 1};

// Opened on first use and kept to the end: opening GL contexts is slow, and closing the last one unloads the GL
// driver, whose own allocations would then read as leaks. nullptr when no GLES 3.0 context can be had.
inline platform::Window* sharedWindow() {
    static platform::Window* window =
        platform::Window::open({.width = kWidth, .height = kHeight, .hidden = true}).release();
    return window;
}

inline bool near(platform::Color32 a, platform::Color32 b, int tolerance = 4) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::string describe(platform::Color32 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

inline std::uint32_t packed(platform::Color32 c) {
    return static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
}

// The colours met in a rect of the frame (every other pixel), packed as 0xRRGGBB.
template <typename RectT> std::set<std::uint32_t> colours(const platform::Bitmap& frame, RectT r) {
    std::set<std::uint32_t> out;
    for (float y = r.y; y < r.yMax(); y += 2) {
        for (float x = r.x; x < r.xMax(); x += 2) out.insert(packed(frame.pixelAtScreenPoint(x, y)));
    }
    return out;
}

} // namespace render_test

// Gathers a screen layer's drawing and sends it to the renderer in an order that shares draw calls.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/render_pass.hpp"

namespace platform {

// Drawing is collected as commands (quads with one texture and blend, or a laid-out text), each with the screen
// rect it covers. On flush, a command goes one step deeper than every earlier command it overlaps that draws with
// other means (texture, blend, glyphs), and as deep as those it overlaps that draw with the same; then commands go
// out depth by depth, grouped by their means within a depth, keeping their order otherwise. What overlaps is drawn
// in the order it came, and what does not overlap is free to share a call with its like: a list of rows of icon,
// label and badge takes one call per kind instead of one per widget.
class UiBatcher {
public:
    // The quads (4 vertices each, frame pixels) shown inside `clip` when there is one.
    void addQuads(std::span<const QuadVertex> vertices, std::string_view texture, BlendMode blend,
                  const std::optional<Rect>& clip);
    // `run` must stay valid until the flush.
    void addText(const TextRun& run, const Mat4& transform, Color tint, const std::optional<Rect>& clip);
    // Sends everything collected so far and forgets it.
    void flush(RenderContext& context);
    bool empty() const { return commands_.empty(); }

private:
    struct Command {
        int means = 0;
        Rect bounds;
        std::optional<Rect> clip;
        std::size_t first = 0, count = 0;
        const TextRun* run = nullptr;
        Mat4 transform;
        Color tint;
        int depth = 0;
        std::size_t order = 0;
    };
    struct Means {
        std::string texture;
        BlendMode blend = BlendMode::Alpha;
        bool glyphs = false;
    };
    int meansOf(std::string_view texture, BlendMode blend, bool glyphs);
    // The command's bounds cut to its clip; false when nothing of it shows.
    static bool visibleBounds(Rect& bounds, const std::optional<Rect>& clip);

    std::vector<Command> commands_;
    std::vector<QuadVertex> vertices_;
    std::vector<Means> means_;
};

} // namespace platform

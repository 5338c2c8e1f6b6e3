/*
 * Records quads and texts as commands with their visible bounds, then reorders them at the flush
 * so that commands with equal means sit together. Vertices and means live in shared arrays that
 * commands refer to by index, so all three are filled and cleared together. Depths are worked out
 * only at the flush, from the order of arrival.
 */
#include "platform/render/ui_batcher.hpp"

#include <algorithm>
#include <limits>

namespace platform {

int UiBatcher::meansOf(std::string_view texture, BlendMode blend, bool glyphs) {
    for (std::size_t i = 0; i < means_.size(); ++i) {
        const Means& m = means_[i];
        // Glyph commands match whatever their texture, so all texts of one blend share an entry.
        if (m.glyphs == glyphs && m.blend == blend && (glyphs || m.texture == texture)) return static_cast<int>(i);
    }
    means_.push_back({std::string(texture), blend, glyphs});
    return static_cast<int>(means_.size() - 1);
}

bool UiBatcher::visibleBounds(Rect& bounds, const std::optional<Rect>& clip) {
    if (clip) bounds = intersect(bounds, *clip);
    return bounds.width > 0.0f && bounds.height > 0.0f;
}

void UiBatcher::addQuads(std::span<const QuadVertex> vertices, std::string_view texture, BlendMode blend,
                         const std::optional<Rect>& clip) {
    // Vertices beyond the last whole quad are dropped: 10 become 8.
    const std::size_t whole = vertices.size() / 4 * 4;
    if (whole == 0) return;
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}, hi = -lo;
    for (std::size_t i = 0; i < whole; ++i) {
        lo = {std::min(lo.x, vertices[i].position.x), std::min(lo.y, vertices[i].position.y)};
        hi = {std::max(hi.x, vertices[i].position.x), std::max(hi.y, vertices[i].position.y)};
    }
    Command c;
    c.bounds = Rect::fromMinMax(lo, hi);
    // Tested before anything is stored, so a hidden command leaves no means or vertices behind.
    if (!visibleBounds(c.bounds, clip)) return;
    c.means = meansOf(texture, blend, false);
    c.clip = clip;
    // An index rather than a pointer, because later inserts may move the array.
    c.first = vertices_.size();
    c.count = whole;
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(whole));
    c.order = commands_.size();
    commands_.push_back(c);
}

void UiBatcher::addText(const TextRun& run, const Mat4& transform, Color tint, const std::optional<Rect>& clip) {
    if (run.glyphs.empty()) return;
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}, hi = -lo;
    for (const GlyphQuad& g : run.glyphs) {
        // All four corners are carried through the transform, since under a rotation two opposite
        // ones would not bound the glyph.
        for (Vec2 corner : {g.min, g.max, Vec2{g.min.x, g.max.y}, Vec2{g.max.x, g.min.y}}) {
            const Vec3 p = transform.transformPoint({corner.x, corner.y, 0});
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    }
    Command c;
    c.bounds = Rect::fromMinMax(lo, hi);
    if (!visibleBounds(c.bounds, clip)) return;
    c.means = meansOf({}, BlendMode::Alpha, true);
    c.clip = clip;
    c.run = &run;
    c.transform = transform;
    c.tint = tint;
    c.order = commands_.size();
    commands_.push_back(c);
}

void UiBatcher::flush(RenderContext& context) {
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        Command& c = commands_[i];
        // Every earlier command already has its final depth here. For icon, label, icon, label,
        // where each label overlaps only its own icon, the depths are 0, 1, 0, 1, so both icons go
        // out before both labels.
        for (std::size_t j = 0; j < i; ++j) {
            const Command& below = commands_[j];
            if (!overlaps(c.bounds, below.bounds)) continue;
            c.depth = std::max(c.depth, below.depth + (below.means == c.means ? 0 : 1));
        }
    }
    // Overlapping commands with different means never share a depth, so grouping by means cannot
    // swap them; those with the same means may share one, and the arrival order then keeps them
    // right.
    std::stable_sort(commands_.begin(), commands_.end(), [](const Command& a, const Command& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        if (a.means != b.means) return a.means < b.means;
        return a.order < b.order;
    });
    // The caller's clip rect is put back after the loop, as each command sets its own.
    const std::optional<Rect> before = context.clipRect();
    for (const Command& c : commands_) {
        context.setClipRect(c.clip);
        if (c.run) {
            context.drawText(*c.run, c.transform, c.tint);
        } else {
            const Means& m = means_[static_cast<std::size_t>(c.means)];
            context.drawQuads(std::span(vertices_).subspan(c.first, c.count), m.texture, m.blend);
        }
    }
    context.setClipRect(before);
    commands_.clear();
    vertices_.clear();
    means_.clear();
}

} // namespace platform

// Cuts quads (and the triangles drawn as quads) to an axis-aligned rect, keeping their uv and colours exact.
#pragma once

#include <span>
#include <vector>

#include "platform/render/render_pass.hpp"
#include "platform/ui/geometry.hpp"

namespace platform {

// Appends to `out` the parts of `quads` (4 vertices each, in drawing order; a triangle repeats its third corner)
// inside `clip`, in their order: a quad wholly inside as it is, one wholly outside not at all, an axis-aligned one
// as the smaller quad, anything else as triangles, each drawn as a quad that repeats its third corner. Positions
// are compared in x and y; uv and colours are interpolated along the cut edges.
void clipQuads(std::span<const QuadVertex> quads, const Rect& clip, std::vector<QuadVertex>& out);

} // namespace platform

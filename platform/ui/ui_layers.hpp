// The layout pass over every canvas: draw layers in order, each with its graphics in draw order.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/canvas_group.hpp"
#include "platform/ui/rect_layout.hpp"

namespace platform {

class Canvas;
class Graphic;
class World;

struct UiNode {
    SceneObject* object = nullptr;
    // nullptr for an object that another system draws (it never takes raycasts).
    Graphic* graphic = nullptr;
    UiFrame frame;
    GroupState group;
    // Screen pixels the node is clipped to by the RectMasks above it; none when nothing clips it.
    std::optional<Rect> clip;
};

// A root canvas or a nested one that overrides sorting, with the graphics it draws.
struct UiLayer {
    const Canvas* canvas = nullptr;
    int sortingOrder = 0;
    std::vector<UiNode> nodes;
};

// Lays out every active, enabled canvas of the world on a screen of `screenSize` pixels. Layers come lowest first
// (by sorting order, ties in hierarchy order); inside a layer, later siblings draw above earlier ones and children
// above their parents. Inactive objects, disabled graphics and disabled canvases are left out.
// Objects that another system draws inside the UI (e.g. animation stand-ins) get a node without a graphic, right
// after their own graphic's, when this says so.
using UiCustomDrawables = std::function<bool(const SceneObject&)>;
std::vector<UiLayer> layoutUi(World& world, Vec2 screenSize, const UiCustomDrawables& customDrawables = {});

// Whether a raycast at `screenPoint` takes this node: a raycast target not below a group that lets rays through,
// hit inside its rect and inside its clip.
bool takesRaycast(const UiNode& node, Vec2 screenPoint);

// The nodes that take a raycast at `screenPoint`, topmost first.
std::vector<const UiNode*> raycastAll(const std::vector<UiLayer>& layers, Vec2 screenPoint);

} // namespace platform

/*
 * Flattens the active UI hierarchy into sorted layers of nodes and answers point queries against
 * them. A LayoutPass searches from each root for the topmost canvases, then recurses below them,
 * handing down the frame, group state, clip and layer index, and sorts the layers at the end. The
 * raycast functions read those layers without laying out again. Nodes keep raw pointers to objects
 * and graphics, so a result must not outlive them.
 */
#include "platform/ui/ui_layers.hpp"

#include <algorithm>

#include "platform/scene/world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/content_size_fitter.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/layout_group.hpp"
#include "platform/ui/rect_mask.hpp"

namespace platform {
namespace {

// An object draws at most one graphic, the first usable one in component order; a disabled one is
// passed over, so a later one can take its place.
Graphic* drawnGraphic(const SceneObject& object) {
    for (const auto& c : object.components()) {
        auto* g = componentCast<Graphic>(c.get());
        if (g && g->enabled() && !g->isDestroying()) return g;
    }
    return nullptr;
}

bool masks(const SceneObject& object) {
    const auto* mask = object.getComponent<RectMask>();
    return mask && mask->enabled() && !mask->isDestroying();
}

// The clip below `object`: its mask's screen bounds within the clip above.
std::optional<Rect> clipBelow(const SceneObject& object, const UiFrame& frame, const std::optional<Rect>& above) {
    if (!masks(object)) return above;
    // A Rect cannot hold a rotated shape, so a turned mask clips to the box around its corners.
    // With a clip of x 0 to 100 above and an own span of 50 to 200, children get 50 to 100.
    const Rect own = boundsOf(mapCorners(frame.toScreen, frame.rect));
    return above ? intersect(*above, own) : own;
}

class LayoutPass {
public:
    LayoutPass(Vec2 screenSize, const UiCustomDrawables& customDrawables)
        : screenSize_(screenSize), customDrawables_(customDrawables) {}

    void findCanvases(SceneObject& object) {
        if (!object.activeInHierarchy()) return;
        // The search ends at the first canvas on each branch, enabled or not: nested canvases are
        // left to visit(), and a disabled canvas hides its whole subtree.
        if (auto* canvas = object.getComponent<Canvas>()) {
            if (canvas->enabled()) {
                std::size_t layer = addLayer(*canvas);
                UiFrame frame = UiLayout::rootFrame(*canvas, screenSize_);
                visit(object, frame, GroupState{}.below(object), layer, std::nullopt);
            }
            return;
        }
        for (const auto& child : object.children()) findCanvases(*child);
    }

    std::vector<UiLayer> take() {
        // The sort has to be stable to keep hierarchy order for ties: orders 5, 0, 5 become 0,
        // first 5, second 5. The move empties the pass, so this is its last call.
        std::stable_sort(layers_.begin(), layers_.end(),
                         [](const UiLayer& a, const UiLayer& b) { return a.sortingOrder < b.sortingOrder; });
        return std::move(layers_);
    }

private:
    // Gives an index, not a reference, because nested canvases append to layers_ during the
    // recursion and may move its elements.
    std::size_t addLayer(const Canvas& canvas) {
        layers_.push_back(UiLayer{&canvas, canvas.sortingOrder(), {}});
        return layers_.size() - 1;
    }

    void visit(SceneObject& object, const UiFrame& frame, const GroupState& group, std::size_t layer,
               const std::optional<Rect>& clip) {
        if (Graphic* graphic = drawnGraphic(object))
            layers_[layer].nodes.push_back(UiNode{&object, graphic, frame, group, clip});
        if (customDrawables_ && customDrawables_(object))
            layers_[layer].nodes.push_back(UiNode{&object, nullptr, frame, group, clip});
        const std::optional<Rect> childClip = clipBelow(object, frame, clip);
        // Must run before the loop, so that the child frames computed there see the arranged
        // children.
        if (const LayoutGroup* group = layoutGroupOf(object)) group->arrange(frame.rect.size());
        for (std::size_t i = 0; i < object.childCount(); ++i) {
            SceneObject& child = object.child(i);
            if (!child.activeInHierarchy()) continue;
            std::size_t childLayer = layer;
            if (auto* nested = child.getComponent<Canvas>()) {
                if (!nested->enabled()) continue;
                // Only the drawing layer changes here: the nested canvas still inherits the frame,
                // group and clip of its parent.
                if (nested->overrideSorting()) childLayer = addLayer(*nested);
            }
            // Fitting comes before childFrame() for the same reason: the frame is computed from
            // the fitted child.
            if (const auto* fitter = child.getComponent<ContentSizeFitter>(); fitter && fitter->enabled())
                fitter->fit(frame.rect.size());
            visit(child, UiLayout::childFrame(frame, child), group.below(child), childLayer, childClip);
        }
    }

    Vec2 screenSize_;
    const UiCustomDrawables& customDrawables_;
    std::vector<UiLayer> layers_;
};

} // namespace

std::vector<UiLayer> layoutUi(World& world, Vec2 screenSize, const UiCustomDrawables& customDrawables) {
    LayoutPass pass(screenSize, customDrawables);
    for (SceneObject* root : world.roots()) pass.findCanvases(*root);
    return pass.take();
}

bool takesRaycast(const UiNode& node, Vec2 screenPoint) {
    if (!node.graphic || !node.graphic->raycastTarget() || !node.group.blocksRaycasts) return false;
    if (node.clip && !node.clip->contains(screenPoint)) return false;
    // The point is taken back into the node's own space, so rotated and scaled rects are tested
    // exactly. A transform without an inverse, such as a zero scale, takes no hit.
    auto inverse = node.frame.toScreen.inverse();
    return inverse && node.frame.rect.contains(inverse->apply(screenPoint));
}

// Walks layers and nodes backwards, the reverse of draw order. The pointers returned point into
// `layers` and last until it is changed.
std::vector<const UiNode*> raycastAll(const std::vector<UiLayer>& layers, Vec2 screenPoint) {
    std::vector<const UiNode*> hits;
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        for (auto node = layer->nodes.rbegin(); node != layer->nodes.rend(); ++node) {
            if (takesRaycast(*node, screenPoint)) hits.push_back(&*node);
        }
    }
    return hits;
}

} // namespace platform

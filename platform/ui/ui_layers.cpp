#include "platform/ui/ui_layers.hpp"

#include <algorithm>

#include "platform/scene/world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"

namespace platform {
namespace {

Graphic* drawnGraphic(const SceneObject& object) {
    for (const auto& c : object.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->enabled() && !g->isDestroying()) return g;
    }
    return nullptr;
}

class LayoutPass {
public:
    LayoutPass(Vec2 screenSize, const UiCustomDrawables& customDrawables)
        : screenSize_(screenSize), customDrawables_(customDrawables) {}

    void findCanvases(SceneObject& object) {
        if (!object.activeInHierarchy()) return;
        if (auto* canvas = object.getComponent<Canvas>()) {
            if (canvas->enabled()) {
                std::size_t layer = addLayer(*canvas);
                UiFrame frame = UiLayout::rootFrame(*canvas, screenSize_);
                visit(object, frame, GroupState{}.below(object), layer);
            }
            return;
        }
        for (const auto& child : object.children()) findCanvases(*child);
    }

    std::vector<UiLayer> take() {
        std::stable_sort(layers_.begin(), layers_.end(),
                         [](const UiLayer& a, const UiLayer& b) { return a.sortingOrder < b.sortingOrder; });
        return std::move(layers_);
    }

private:
    std::size_t addLayer(const Canvas& canvas) {
        layers_.push_back(UiLayer{&canvas, canvas.sortingOrder(), {}});
        return layers_.size() - 1;
    }

    void visit(SceneObject& object, const UiFrame& frame, const GroupState& group, std::size_t layer) {
        if (Graphic* graphic = drawnGraphic(object))
            layers_[layer].nodes.push_back(UiNode{&object, graphic, frame, group});
        if (customDrawables_ && customDrawables_(object))
            layers_[layer].nodes.push_back(UiNode{&object, nullptr, frame, group});
        for (std::size_t i = 0; i < object.childCount(); ++i) {
            SceneObject& child = object.child(i);
            if (!child.activeInHierarchy()) continue;
            std::size_t childLayer = layer;
            if (auto* nested = child.getComponent<Canvas>()) {
                if (!nested->enabled()) continue;
                if (nested->overrideSorting()) childLayer = addLayer(*nested);
            }
            visit(child, UiLayout::childFrame(frame, child), group.below(child), childLayer);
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
    auto inverse = node.frame.toScreen.inverse();
    return inverse && node.frame.rect.contains(inverse->apply(screenPoint));
}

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

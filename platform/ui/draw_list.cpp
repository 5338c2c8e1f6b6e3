/*
 * Flattens laid-out layers into one list of draw items, keeping the order of the layers and of the
 * nodes within them. Each node is dropped early if it is transparent or clipped away; otherwise
 * its graphic, shadows, frame and clip are gathered into an item that points at the live
 * components rather than copying them.
 */
#include "platform/ui/draw_list.hpp"

#include "platform/scene/scene_object.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/raw_image.hpp"
#include "platform/ui/shadow.hpp"
#include "platform/ui/text.hpp"

namespace platform {

std::vector<UiDrawItem> drawListOf(const std::vector<UiLayer>& layers) {
    std::vector<UiDrawItem> items;
    for (const UiLayer& layer : layers) {
        for (const UiNode& node : layer.nodes) {
            // A node without a graphic starts from white, so its item's colour carries nothing but
            // the group alpha.
            Color color = node.graphic ? node.graphic->tintedColor() : Color::white();
            color.a *= node.group.alpha;
            if (color.a <= 0.0f) continue;
            UiDrawItem item;
            item.kind = node.graphic ? node.graphic->kind() : GraphicKind::Custom;
            item.object = node.object;
            item.image = componentCast<const Image>(node.graphic);
            item.text = componentCast<const Text>(node.graphic);
            item.rawImage = componentCast<const RawImage>(node.graphic);
            if (node.graphic) {
                for (const auto& c : node.object->components()) {
                    auto* shadow = componentCast<const Shadow>(c.get());
                    if (shadow && shadow->enabled() && !shadow->isDestroying()) item.shadows.push_back(shadow);
                }
            }
            item.corners = mapCorners(node.frame.toScreen, node.frame.rect);
            item.screenRect = boundsOf(item.corners);
            // Tested on the mapped screen bounds, so the corners must be computed first. A node
            // without a graphic is kept even when it lies outside its clip.
            if (node.clip && !overlaps(*node.clip, item.screenRect) && node.graphic) continue;
            item.clip = node.clip;
            item.localRect = node.frame.rect;
            item.toScreen = node.frame.toScreen;
            item.pixelsPerUnit = node.frame.toScreen.uniformScale();
            item.color = color;
            item.fontSize = item.text ? item.text->resolvedFontSize() : 0;
            item.canvas = layer.canvas;
            item.sortingOrder = layer.sortingOrder;
            items.push_back(item);
        }
    }
    return items;
}

} // namespace platform

/*
 * Sets the sizeDelta of an object's RectLayout so that the resolved rect takes the size
 * layoutSizesOf reports for that object. The overload without arguments works out the parent's
 * size and passes it to the other, which settles the width first and then the height.
 */
#include "platform/ui/content_size_fitter.hpp"

#include "platform/scene/enum_setting.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/layout_group.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_system.hpp"

namespace platform {
namespace {

void fitModeSetting(SettingsVisitor& s, std::string_view name, FitMode& mode) {
    enumSetting(s, name, mode,
                {{FitMode::Unconstrained, "unconstrained"},
                 {FitMode::MinSize, "minSize"},
                 {FitMode::PreferredSize, "preferredSize"}});
}

} // namespace

void ContentSizeFitter::fit(Vec2 parentSize) const {
    auto* layout = object().getComponent<RectLayout>();
    if (!layout || (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained)) return;
    const Vec2 stretch = layout->anchorMax() - layout->anchorMin();
    Vec2 delta = layout->sizeDelta();
    // An anchored rect is its anchor span times the parent's size, plus sizeDelta.
    const Vec2 current{stretch.x * parentSize.x + delta.x, stretch.y * parentSize.y + delta.y};
    float width = current.x;
    if (horizontalFit != FitMode::Unconstrained) {
        const LayoutSizes s = layoutSizesOf(object());
        width = horizontalFit == FitMode::MinSize ? s.min.x : s.preferred.x;
        // The same sum solved for the delta: with anchors 0 to 0.5, a parent 400 wide and a
        // preferred width of 150, it is 150 - 200 = -50.
        delta.x = width - stretch.x * parentSize.x;
        // A group measures its content at its own width: it must have it before the height is asked for.
        if (!(delta == layout->sizeDelta())) layout->setSizeDelta(delta);
    }
    if (verticalFit != FitMode::Unconstrained) {
        const LayoutSizes s = layoutSizesOf(object(), width);
        const float height = verticalFit == FitMode::MinSize ? s.min.y : s.preferred.y;
        delta.y = height - stretch.y * parentSize.y;
    }
    // Nothing is left to write here when only the width is fitted, as it was stored above.
    if (!(delta == layout->sizeDelta())) layout->setSizeDelta(delta);
}

void ContentSizeFitter::fit() const {
    // Without a parent or a resolved frame this stays zero: the anchors then add nothing, and
    // sizeDelta on a fitted axis becomes the content's own size.
    Vec2 parentSize{};
    if (SceneObject* parent = object().parent()) {
        if (auto frame = UiLayout::resolve(*parent, UiSystem::screenSizeOf(world()))) parentSize = frame->rect.size();
    }
    fit(parentSize);
}

void ContentSizeFitter::settings(SettingsVisitor& s) {
    fitModeSetting(s, "horizontalFit", horizontalFit);
    fitModeSetting(s, "verticalFit", verticalFit);
}

} // namespace platform

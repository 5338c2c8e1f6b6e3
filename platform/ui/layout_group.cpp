/*
 * Works out the sizes that objects ask for and turns them into child rects in rows and columns.
 * layoutSizesOf takes a group's or the content's sizes and lays the LayoutElement's values over
 * them; a group's sizes calls it for its children, so nested groups are measured recursively. Both
 * sizes and arrange settle the widths first with place and then measure the children again,
 * because the height of a wrapped text depends on its width. Measuring changes nothing; arrange is
 * the step that writes to the children's rects.
 */
#include "platform/ui/layout_group.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"

namespace platform {
namespace {

float& at(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float at(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

template <typename T> const T* enabledOn(const SceneObject& object) {
    for (const auto& c : object.components()) {
        // Goes through the components itself so that a disabled or dying one does not hide a
        // usable one further on.
        auto* found = componentCast<const T>(c.get());
        if (found && found->enabled() && !found->isDestroying()) return found;
    }
    return nullptr;
}

const LayoutElement* elementOf(const SceneObject& object) {
    return enabledOn<LayoutElement>(object);
}

// What a child's text or image asks for.
LayoutSizes contentSizes(const SceneObject& object, float width) {
    LayoutSizes s;
    const Graphic* graphic = enabledOn<Graphic>(object);
    if (const auto* text = componentCast<const Text>(graphic)) {
        const auto size = static_cast<float>(text->fontSize());
        s.preferred.x = text->measure(text->text(), size, 0.0f, text->lineSpacing()).x;
        float wrapAt = 0.0f;
        if (text->wrap()) {
            if (width < 0.0f) {
                const auto* layout = object.getComponent<RectLayout>();
                width = layout ? layout->rect().width : 0.0f;
            }
            // A wrap width of 0 would mean no wrapping, as in the width measurement above, so a
            // text whose rect has no width yet is measured at 1 instead.
            wrapAt = std::max(width, 1.0f);
        }
        s.preferred.y = text->measure(text->text(), size, wrapAt, text->lineSpacing()).y;
    } else if (const auto* image = componentCast<const Image>(graphic)) {
        if (auto native = image->nativeSize()) s.preferred = *native;
    }
    return s;
}

} // namespace

void LayoutElement::settings(SettingsVisitor& s) {
    s("ignoreLayout", ignoreLayout);
    s("minSize", minSize);
    s("preferredSize", preferredSize);
    s("flexibleSize", flexibleSize);
}

const LayoutGroup* layoutGroupOf(const SceneObject& object) {
    return enabledOn<LayoutGroup>(object);
}

LayoutSizes layoutSizesOf(const SceneObject& object, float width) {
    LayoutSizes s;
    // A group takes precedence over a text or image on the same object. It does not receive
    // `width`: its sizes works from the rect's current width.
    if (const LayoutGroup* group = layoutGroupOf(object)) {
        s = group->sizes(object);
    } else {
        s = contentSizes(object, width);
    }
    if (const LayoutElement* e = elementOf(object)) {
        for (int axis = 0; axis < 2; ++axis) {
            // Each axis is overridden on its own, and 0 counts as a set value; only negative ones
            // leave the content's size in place.
            if (at(e->minSize, axis) >= 0.0f) at(s.min, axis) = at(e->minSize, axis);
            if (at(e->preferredSize, axis) >= 0.0f) at(s.preferred, axis) = at(e->preferredSize, axis);
            if (at(e->flexibleSize, axis) >= 0.0f) at(s.flexible, axis) = at(e->flexibleSize, axis);
        }
    }
    // Keeps preferred from falling below min, which place relies on when it moves between the two:
    // min 50 with preferred 30 becomes 50 and 50.
    s.preferred = {std::max(s.preferred.x, s.min.x), std::max(s.preferred.y, s.min.y)};
    return s;
}

std::vector<RectLayout*> layoutChildren(const SceneObject& object) {
    std::vector<RectLayout*> out;
    for (const auto& child : object.children()) {
        if (!child->activeSelf() || child->isDestroying()) continue;
        auto* layout = child->getComponent<RectLayout>();
        if (!layout || !layout->enabled()) continue;
        if (const LayoutElement* e = elementOf(*child); e && e->ignoreLayout) continue;
        out.push_back(layout);
    }
    return out;
}

std::vector<LayoutGroup::Child> LayoutGroup::children(const SceneObject& object,
                                                      const std::vector<float>* widths) const {
    std::vector<Child> out;
    auto layouts = layoutChildren(object);
    // Reversed before the loop, so that index i means the same child here as in `widths`, which an
    // earlier call's result produced.
    if (reverseArrangement) std::reverse(layouts.begin(), layouts.end());
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const float width = widths && i < widths->size() ? (*widths)[i] : -1.0f;
        out.push_back({layouts[i], layoutSizesOf(layouts[i]->object(), width)});
    }
    return out;
}

void LayoutGroup::place(std::vector<Child>& children, int axis, float room, std::vector<float>& sizes,
                        std::vector<float>& offsets) const {
    sizes.assign(children.size(), 0.0f);
    offsets.assign(children.size(), 0.0f);
    const Vec2 anchor = alignmentAnchor(childAlignment);
    // Fractions along the axis from the rect's start: left for x, top for y.
    const float align = axis == 0 ? anchor.x : 1.0f - anchor.y;
    struct Ask {
        float min, preferred, flexible, current;
    };
    std::vector<Ask> asks;
    for (const Child& c : children) {
        const float current = at(c.layout->rect().size(), axis);
        Ask a{at(c.sizes.min, axis), at(c.sizes.preferred, axis), at(c.sizes.flexible, axis), current};
        if (!controls(axis)) a.min = a.preferred = current, a.flexible = 0.0f;
        // Must follow the reset above: a child whose size is not controlled then still gets a
        // share of the spare room as a wider cell, though its own size stays.
        if (forceExpand(axis)) a.flexible = std::max(a.flexible, 1.0f);
        asks.push_back(a);
    }
    // Cells: the room each child is given; a child that is not sized sits in its cell by the alignment.
    std::vector<float> cells(children.size(), 0.0f);
    if (axis == (vertical() ? 1 : 0)) {
        // The empty check also keeps the unsigned size() - 1 from wrapping round.
        const float gaps = children.empty() ? 0.0f : spacing * static_cast<float>(children.size() - 1);
        float totalMin = gaps, totalPreferred = gaps, totalFlexible = 0.0f;
        for (const Ask& a : asks) {
            totalMin += a.min;
            totalPreferred += a.preferred;
            totalFlexible += a.flexible;
        }
        // Short room is split by one common fraction. With minimums 20 and 20, preferred sizes 60
        // and 100, spacing 10 and room 110, the totals are 50 and 170, the fraction is 0.5 and the
        // cells are 40 and 60. In room 200 the fraction is 1 and the spare 30 is shared: flexible
        // sizes 1 and 2 give 70 and 120.
        const float toPreferred =
            totalPreferred > totalMin ? clamp01((room - totalMin) / (totalPreferred - totalMin)) : 1.0f;
        const float perFlexible =
            room > totalPreferred && totalFlexible > 0.0f ? (room - totalPreferred) / totalFlexible : 0.0f;
        float used = gaps;
        for (std::size_t i = 0; i < asks.size(); ++i) {
            cells[i] = lerpUnclamped(asks[i].min, asks[i].preferred, toPreferred) + asks[i].flexible * perFlexible;
            used += cells[i];
        }
        // Negative when the minimums do not fit: room 40 with 50 used and centred starts at -5, so
        // the overflow spills equally over both ends.
        float offset = (room - used) * align;
        for (std::size_t i = 0; i < asks.size(); ++i) {
            offsets[i] = offset;
            offset += cells[i] + spacing;
        }
    } else {
        for (std::size_t i = 0; i < asks.size(); ++i) {
            const Ask& a = asks[i];
            // With min 20 and preferred 60, room 100 gives 60, or 100 if flexible, and room 10
            // gives 20. The inner max keeps the upper bound from falling below the lower one,
            // which std::clamp requires.
            cells[i] = std::clamp(room, a.min, std::max(a.min, a.flexible > 0.0f ? room : a.preferred));
            offsets[i] = (room - cells[i]) * align;
        }
    }
    for (std::size_t i = 0; i < asks.size(); ++i) {
        if (controls(axis)) {
            sizes[i] = cells[i];
        } else {
            sizes[i] = asks[i].current;
            // Aligns the unchanged child within its cell: a child of 50 in a cell of 80, centred,
            // moves on by 15.
            offsets[i] += (cells[i] - asks[i].current) * align;
        }
    }
}

LayoutSizes LayoutGroup::sizes(const SceneObject& object) const {
    const auto* own = object.getComponent<RectLayout>();
    const Vec2 size = own ? own->rect().size() : Vec2{};
    const Vec2 room{size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
    // The widths the children get decide the heights of wrapped texts.
    auto kids = children(object, nullptr);
    std::vector<float> widths, unused;
    place(kids, 0, room.x, widths, unused);
    kids = children(object, &widths);

    LayoutSizes s;
    const int main = vertical() ? 1 : 0;
    const Vec2 pad{padding.left + padding.right, padding.top + padding.bottom};
    for (int axis = 0; axis < 2; ++axis) {
        float lo = 0.0f, preferred = 0.0f, flexible = 0.0f;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            const Child& c = kids[i];
            float childMin = at(c.sizes.min, axis), childPreferred = at(c.sizes.preferred, axis);
            float childFlexible = at(c.sizes.flexible, axis);
            // The same substitutions as in place; the two must stay in step, or the group would
            // ask for sizes that do not match how it arranges its children.
            if (!controls(axis)) {
                childMin = childPreferred = at(c.layout->rect().size(), axis);
                childFlexible = 0.0f;
            }
            if (forceExpand(axis)) childFlexible = std::max(childFlexible, 1.0f);
            // Along the main axis the children add up; across it the largest decides. A row of
            // children 30 and 50 tall asks for a height of 50 before the padding.
            if (axis == main) {
                lo += childMin;
                preferred += childPreferred;
                flexible += childFlexible;
            } else {
                lo = std::max(lo, childMin);
                preferred = std::max(preferred, childPreferred);
                flexible = std::max(flexible, childFlexible);
            }
        }
        if (axis == main && kids.size() > 1) {
            const float gaps = spacing * static_cast<float>(kids.size() - 1);
            lo += gaps;
            preferred += gaps;
        }
        at(s.min, axis) = lo + at(pad, axis);
        at(s.preferred, axis) = preferred + at(pad, axis);
        // No padding here, since flexible is a weight for sharing room and not a length.
        at(s.flexible, axis) = flexible;
    }
    return s;
}

void LayoutGroup::arrange(Vec2 size) const {
    const Vec2 room{size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
    auto kids = children(object(), nullptr);
    std::vector<float> widths, xs, heights, ys;
    place(kids, 0, room.x, widths, xs);
    kids = children(object(), &widths);
    place(kids, 1, room.y, heights, ys);
    for (std::size_t i = 0; i < kids.size(); ++i) {
        RectLayout& child = *kids[i].layout;
        const Vec2 pivot = child.pivot();
        // With both anchors on the top-left corner, the size delta is the child's size itself and
        // the position is an offset from that corner.
        child.setAnchors({0, 1}, {0, 1});
        child.setSizeDelta({widths[i], heights[i]});
        // The position is that of the pivot, with y negative because it points up. For padding 10,
        // offset 20 and height 40, a pivot y of 0.5 gives -50 and a pivot y of 1 gives -30.
        child.setAnchoredPosition(
            {padding.left + xs[i] + widths[i] * pivot.x, -(padding.top + ys[i] + heights[i] * (1.0f - pivot.y))});
    }
}

void LayoutGroup::settings(SettingsVisitor& s) {
    std::vector<float> pad{padding.left, padding.right, padding.top, padding.bottom};
    s("padding", pad);
    if (pad.size() == 4) {
        // The list's order must match the order in which Padding declares its members, as this
        // assignment fills them by position.
        padding = {pad[0], pad[1], pad[2], pad[3]};
    } else {
        log::warn("'{}': padding needs four numbers (left, right, top, bottom); kept", object().path());
    }
    s("spacing", spacing);
    textAlignmentSetting(s, "childAlignment", childAlignment);
    s("childControlWidth", controlChildWidth);
    s("childControlHeight", controlChildHeight);
    s("childForceExpandWidth", childForceExpandWidth);
    s("childForceExpandHeight", childForceExpandHeight);
    s("reverseArrangement", reverseArrangement);
}

} // namespace platform

// Automatic layout: the sizes widgets ask for (LayoutElement), and horizontal and vertical layout groups.
#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/ui/text.hpp"

namespace platform {

class RectLayout;

// What an object asks for along each axis, in canvas units: at least `min`, ideally `preferred`, and a share of
// any room left over in proportion to `flexible` (0: none).
struct LayoutSizes {
    Vec2 min;
    Vec2 preferred;
    Vec2 flexible;
};

// Overrides what an object asks for in a layout group or a content size fitter; a negative value keeps the size
// the object's own content asks for. `ignoreLayout` takes the object out of its parent's group altogether.
class LayoutElement : public Component {
public:
    static constexpr std::string_view kTypeName = "LayoutElement";

    bool ignoreLayout = false;
    Vec2 minSize{-1, -1};
    Vec2 preferredSize{-1, -1};
    Vec2 flexibleSize{-1, -1};

    void settings(SettingsVisitor& s) override;
};

// The sizes `object` asks for: from its layout group (what its children ask for, with padding and spacing), else
// from its text (measured by the UI's text measure: unwrapped for the width, wrapped at `width` for the height when
// the text wraps; a negative `width` takes the rect's current width), else from its image's native size; then its
// LayoutElement's set values win. An object with none of them asks for nothing.
LayoutSizes layoutSizesOf(const SceneObject& object, float width = -1.0f);

// The children a group lays out: active, with a RectLayout, not ignoring layout; in hierarchy order.
std::vector<RectLayout*> layoutChildren(const SceneObject& object);

// Puts the object's children in a row or a column inside its rect less the padding, `spacing` apart. Each child's
// anchors and pivot place it from the rect's top-left corner. With `controlChildSize` on an axis, children are
// sized: along the row (column) to what they ask for, between their minimum and preferred sizes when the room is
// short and sharing what is left by their flexible sizes (at least 1 each with `childForceExpand`); across, to the
// full room when they are flexible or forced to expand, else to their preferred size. Without it, children keep
// their sizes. Children that leave room over are placed by `childAlignment`. The UI's layout pass arranges groups
// every time it runs, before placing the children.
class LayoutGroup : public Component {
public:
    // left, right, top, bottom
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };

    Padding padding;
    float spacing = 0.0f;
    TextAlignment childAlignment = TextAlignment::UpperLeft;
    bool controlChildWidth = false;
    bool controlChildHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    // Lays the children out from the last to the first.
    bool reverseArrangement = false;

    virtual bool vertical() const = 0;

    // What the group asks for, from its children.
    LayoutSizes sizes(const SceneObject& object) const;
    // Sets the children's rects for a group rect of `size`.
    void arrange(Vec2 size) const;

    void settings(SettingsVisitor& s) override;

private:
    struct Child {
        RectLayout* layout;
        LayoutSizes sizes;
    };
    // The children with what they ask for, the height of each asked for at `widths` (one per child; none: the
    // children's current widths).
    std::vector<Child> children(const SceneObject& object, const std::vector<float>* widths) const;
    bool controls(int axis) const { return axis == 0 ? controlChildWidth : controlChildHeight; }
    bool forceExpand(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
    // The sizes and offsets from the rect's start of the children along `axis` in `room` (after the padding).
    void place(std::vector<Child>& children, int axis, float room, std::vector<float>& sizes,
               std::vector<float>& offsets) const;
};

class HorizontalLayoutGroup final : public LayoutGroup {
public:
    static constexpr std::string_view kTypeName = "HorizontalLayoutGroup";
    bool vertical() const override { return false; }
};

class VerticalLayoutGroup final : public LayoutGroup {
public:
    static constexpr std::string_view kTypeName = "VerticalLayoutGroup";
    bool vertical() const override { return true; }
};

// The enabled layout group on `object`, or nullptr.
const LayoutGroup* layoutGroupOf(const SceneObject& object);

} // namespace platform

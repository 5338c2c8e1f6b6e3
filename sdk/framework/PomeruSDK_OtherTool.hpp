// List shuffling and weighted picks on the engine's seeded random, and small helpers for scene objects and widgets.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/random.hpp"

namespace platform {
class Graphic;
class RectLayout;
class SceneObject;
} // namespace platform

namespace pomeru {

// One row of a weighted table: the caller's own identifier and the row's weight.
struct PomeruSDK_ChanceBase {
    int ind = 0;
    float Chance = 0;
    PomeruSDK_ChanceBase() = default;
    PomeruSDK_ChanceBase(int ind_, float chance) : ind(ind_), Chance(chance) {}
};

struct PomeruSDK_OtherTool {
    // The bound world's random source, so that a seeded run shuffles and picks the same way every time; a
    // process-wide one (with a warning) when no world is bound.
    static platform::Random& random();

    // For every position i, swaps it with a position drawn from the whole list; returns the list.
    template <typename T> static std::vector<T>& RandomList(std::vector<T>& list) {
        shuffle(std::span<T>(list));
        return list;
    }
    template <typename T, std::size_t N> static T (&RandomList(T (&array)[N]))[N] {
        shuffle(std::span<T>(array));
        return array;
    }

    // The position of a row drawn by weight (a float from 0 to the total of the positive weights, both ends
    // included); rows of weight 0 or less are never picked. -1 with a warning for an empty table or one without a
    // positive weight.
    static int getChanceByRateTable(const std::vector<PomeruSDK_ChanceBase>& table);
    // The row for a given draw: the first positive row whose running total exceeds it, else the first positive row
    // (a draw equal to the total); -1 when there is none.
    static int chanceIndexForDraw(const std::vector<PomeruSDK_ChanceBase>& table, float draw);

    // The point `po` of `goal`'s local space in the local space of `self`'s parent (world space without a parent).
    static platform::Vec3 relativeOtherPo(const platform::SceneObject& goal, const platform::SceneObject& self,
                                          platform::Vec3 po);
    // The name of the active scene; "" before the first.
    static std::string GetCurSceneName();

    // Sets the rectangle's width to W when W > 0 and its height to H when H > 0; the rest stays. An object without a
    // widget rectangle (or none) is skipped.
    static void setHOrW(platform::RectLayout* rect, float H, float W);
    static void setHOrW(platform::SceneObject* object, float H, float W);
    // Keeps the widget colour's red, green and blue and sets its alpha to `opa` as given.
    static void setOpacity(platform::Graphic* gra, float opa);

    // Makes `pa` show exactly `num` items: its first `num` children switched on, copies of `pre` added (keeping
    // their place in the world) where children are missing, the children beyond switched off. Returns the `num`
    // items in child order (fewer when a copy cannot be made, which is logged).
    static std::vector<platform::SceneObject*> cloneItemsPool(const platform::SceneObject& pre,
                                                              platform::SceneObject& pa, int num);
    // The same with a template by resource path.
    static std::vector<platform::SceneObject*> cloneItemsPool(std::string_view pre, platform::SceneObject& pa, int num);

    // Re-orders the drawing order of objects under one parent by their local position (whole units): rows by y,
    // highest first with `isDownHeigher` (lower rows drawn on top) else lowest first; within a row by x, left to
    // right with `isRightHigher` (right-hand objects on top) else right to left.
    static void SetSlib(const std::vector<platform::SceneObject*>& list, bool isRightHigher, bool isDownHeigher);

private:
    template <typename T> static void shuffle(std::span<T> items) {
        if (items.empty()) return;
        platform::Random& rng = random();
        const int count = static_cast<int>(items.size());
        for (int i = 0; i < count; ++i) {
            using std::swap;
            swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(rng.range(0, count))]);
        }
    }
};

} // namespace pomeru

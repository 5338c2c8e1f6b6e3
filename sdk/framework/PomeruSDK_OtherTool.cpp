/*
 * Draws table rows by weight, converts points between local spaces, adjusts widgets, fills a
 * parent with items and orders siblings. Nothing is kept between calls except a fallback random
 * source; the world is looked up each time. The weighted pick sums the usable rows, draws a number
 * and walks the table again to find its row. Both cloneItemsPool overloads share one fill loop and
 * differ only in how a copy is made.
 */
#include "sdk/framework/PomeruSDK_OtherTool.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/core/log.hpp"
#include "platform/resources/templates.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_layout.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace pomeru {

using namespace platform;

namespace {

// NaN and infinity count as no weight, so one such row cannot spoil the total. The summing and the
// picking both use this test and so agree on the rows.
bool positive(float weight) {
    return std::isfinite(weight) && weight > 0;
}

// With 3 children and `num` 5, children 0 to 2 are reused and two copies made; with `num` 2, child
// 2 is switched off. A `num` of 0 or less switches off all the children and returns an empty list.
std::vector<SceneObject*> fillPool(SceneObject& pa, int num, const std::function<SceneObject*()>& copy) {
    std::vector<SceneObject*> items;
    const int children = static_cast<int>(pa.childCount());
    const int last = std::max(num, children);
    for (int k = 0; k < last; ++k) {
        if (k < num) {
            if (k < static_cast<int>(pa.childCount())) {
                SceneObject& item = pa.child(static_cast<std::size_t>(k));
                item.setActive(true);
                items.push_back(&item);
                continue;
            }
            SceneObject* item = copy();
            if (!item) {
                log::error("PomeruSDK_OtherTool.cloneItemsPool: no copy for item {} under {}", k, pa.path());
                // Copies are needed only past the existing children, so stopping here leaves no
                // surplus child switched on.
                break;
            }
            item->setParent(&pa, true);
            items.push_back(item);
        } else {
            pa.child(static_cast<std::size_t>(k)).setActive(false);
        }
    }
    return items;
}

Templates* templatesOf(World& world) {
    Templates* templates = world.service<Templates>();
    if (!templates) log::error("PomeruSDK_OtherTool.cloneItemsPool: this world has no templates");
    return templates;
}

} // namespace

Random& PomeruSDK_OtherTool::random() {
    if (World* world = sdkWorld()) return world->random();
    // Built on first use and kept, so later draws continue one sequence instead of restarting it.
    static Random fallback;
    log::warn("PomeruSDK_OtherTool: no world bound, drawing from the tool's own random source");
    return fallback;
}

// Weights 2, 0, 3 give running totals 2, 2, 5: a draw of 1.9 picks row 0, a draw of 2 picks row 2
// because the comparison is strict, and a draw of 5 falls through to row 0.
int PomeruSDK_OtherTool::chanceIndexForDraw(const std::vector<PomeruSDK_ChanceBase>& table, float draw) {
    int first = -1;
    float running = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!positive(table[i].Chance)) continue;
        if (first < 0) first = static_cast<int>(i);
        running += table[i].Chance;
        if (draw < running) return static_cast<int>(i);
    }
    return first;
}

int PomeruSDK_OtherTool::getChanceByRateTable(const std::vector<PomeruSDK_ChanceBase>& table) {
    float total = 0;
    for (const PomeruSDK_ChanceBase& row : table) {
        if (positive(row.Chance)) total += row.Chance;
    }
    // Finite weights can still add up to infinity, which would be no usable upper bound for the
    // draw.
    if (!(total > 0) || !std::isfinite(total)) {
        log::warn("PomeruSDK_OtherTool.getChanceByRateTable: {} rows and no positive weight to draw from",
                  table.size());
        return -1;
    }
    return chanceIndexForDraw(table, random().range(0.0f, total));
}

// The result can be set as `self`'s local position, which is measured in its parent's space. With
// an unrotated, unscaled parent at x 10, a world point at x 12 becomes x 2.
Vec3 PomeruSDK_OtherTool::relativeOtherPo(const SceneObject& goal, const SceneObject& self, Vec3 po) {
    const Vec3 world = goal.transform().transformPoint(po);
    const SceneObject* parent = self.parent();
    return parent ? parent->transform().inverseTransformPoint(world) : world;
}

std::string PomeruSDK_OtherTool::GetCurSceneName() {
    World* world = sdkWorld();
    Templates* templates = world ? world->service<Templates>() : nullptr;
    return templates ? templates->currentScene() : std::string();
}

void PomeruSDK_OtherTool::setHOrW(RectLayout* rect, float H, float W) {
    if (!rect) return;
    // Starting from the present size keeps a side whose argument is 0 or less: H 0 and W 200 turn
    // 100 by 50 into 200 by 50.
    Vec2 size = rect->rect().size();
    if (W > 0) size.x = W;
    if (H > 0) size.y = H;
    rect->setSize(size);
}

void PomeruSDK_OtherTool::setHOrW(SceneObject* object, float H, float W) {
    if (object) setHOrW(object->getComponent<RectLayout>(), H, W);
}

void PomeruSDK_OtherTool::setOpacity(Graphic* gra, float opa) {
    if (!gra) return;
    Color color = gra->color();
    color.a = opa;
    gra->setColor(color);
}

std::vector<SceneObject*> PomeruSDK_OtherTool::cloneItemsPool(const SceneObject& pre, SceneObject& pa, int num) {
    // Templates are looked up only when a copy is needed, so a parent with enough children works
    // without that service.
    return fillPool(pa, num, [&]() -> SceneObject* {
        Templates* templates = templatesOf(pa.world());
        if (!templates) return nullptr;
        return templates->clone(pre, pre.transform().position(), pre.transform().rotation());
    });
}

std::vector<SceneObject*> PomeruSDK_OtherTool::cloneItemsPool(std::string_view pre, SceneObject& pa, int num) {
    return fillPool(pa, num, [&]() -> SceneObject* {
        Templates* templates = templatesOf(pa.world());
        return templates ? templates->instantiate(pre) : nullptr;
    });
}

void PomeruSDK_OtherTool::SetSlib(const std::vector<SceneObject*>& list, bool isRightHigher, bool isDownHeigher) {
    struct Entry {
        SceneObject* object;
        int x, y;
    };
    std::vector<Entry> entries;
    for (SceneObject* object : list) {
        if (!object) continue;
        const Vec3 p = object->transform().localPosition();
        // Whole units, the fraction dropped (towards zero).
        entries.push_back({object, static_cast<int>(p.x), static_cast<int>(p.y)});
    }
    // Dropping fractions puts y 0.4 and y -0.6 in the same row, 0. The stable sort leaves objects
    // with equal x and y in list order.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.y != b.y) return isDownHeigher ? a.y > b.y : a.y < b.y;
        return isRightHigher ? a.x < b.x : a.x > b.x;
    });
    // Indices are handed out from 0 upwards, so a later entry gets a higher one and is drawn over
    // the earlier ones.
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].object->setSiblingIndex(static_cast<int>(i));
}

} // namespace pomeru

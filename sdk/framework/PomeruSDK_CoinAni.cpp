/*
 * Flies bursts of pooled coins from one point to another and reports their arrivals. A burst is a
 * shared record with one slot per coin; a style function fills the slots with tween sequences,
 * then `launch` settles the empty slots and starts a repeating watch. Completed sequences and the
 * watch both lead to `Burst::arrive`, which gives the coin back, counts it and finishes the burst
 * at the last one. Slots have to be filled before `launch`, which counts a slot without a coin as
 * arrived.
 */
#include "sdk/framework/PomeruSDK_CoinAni.hpp"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/tween/object_tweens.hpp"
#include "platform/tween/tween_manager.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_system.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/framework/PomeruSDK_ResMgr.hpp"

namespace pomeru {

using namespace platform;

namespace {

constexpr int kChildIndex = 20;
constexpr int kSpreadCount = 15;
// Whole degrees between neighbours (24).
constexpr int kSpreadStep = 360 / kSpreadCount;

// The shared record of one burst.
struct Burst {
    struct Flight {
        Ref<SceneObject> coin;
        TweenHandle sequence;
        bool arrived = false;
    };

    PomeruSDK_CoinAniNodeData data;
    // Held weakly, so a burst in flight does not keep alive a pool that SetPool has replaced; its
    // coins are then only switched off.
    std::weak_ptr<PomeruSDK_PoolData> pool;
    std::vector<Flight> flights;
    int arrivedCount = 0;
    int watchTimer = 0;
    bool finished = false;

    // Called on a sequence's completion, by `sweep` and by `launch`; the `arrived` flag lets only
    // the first call for a slot count. A coin that is already gone is counted too, otherwise the
    // total would never reach the number of slots.
    void arrive(std::size_t index) {
        Flight& flight = flights[index];
        if (flight.arrived || finished) return;
        flight.arrived = true;
        if (SceneObject* coin = flight.coin.get(); coin && !coin->isDestroying()) {
            if (auto p = pool.lock()) {
                p->PushObj(coin);
            } else {
                coin->setActive(false);
            }
        }
        ++arrivedCount;
        if (data.stepCallback) data.stepCallback(arrivedCount);
        if (arrivedCount >= static_cast<int>(flights.size())) finish();
    }

    void finish() {
        if (finished) return;
        // Set before the callback runs, so a nested or late call cannot report the end twice. The
        // watch's function holds a reference to the burst, which is why its timer has to be
        // removed here.
        finished = true;
        if (watchTimer != 0) PomeruSDKTimer::removeTimer(watchTimer);
        watchTimer = 0;
        if (data.callback) data.callback();
    }

    // Flights whose sequence is over without having completed (killed, or their coin destroyed).
    void sweep() {
        for (std::size_t i = 0; i < flights.size() && !finished; ++i) {
            if (!flights[i].arrived && !flights[i].sequence.isActive()) arrive(i);
        }
    }
};

// Takes a coin under `parent` at child index 20; none (counted as arrived at once) when the pool cannot give one.
SceneObject* takeCoin(PomeruSDK_PoolData& pool, SceneObject& parent) {
    SceneObject* coin = pool.GetObj();
    if (!coin) return nullptr;
    coin->setParent(&parent, true);
    // Counted after the coin has joined the parent, so it includes the coin. Under a parent with 5
    // other children the coin gets index 5; with 30 others it gets 20.
    const int last = static_cast<int>(parent.childCount()) - 1;
    coin->setSiblingIndex(std::min(kChildIndex, last));
    // A rect that was never laid out would snap back to its anchors: laid out now, moving its transform moves it.
    UiLayout::resolve(*coin, UiSystem::screenSizeOf(coin->world()));
    return coin;
}

// Starts watching the burst's flights; a burst without coins is over at once.
void launch(const std::shared_ptr<Burst>& burst) {
    if (burst->flights.empty()) {
        burst->finish();
        return;
    }
    // Coins that could not be had report their steps here, before the style function returns. If
    // that settles every slot, the burst is finished and no watch is started.
    for (std::size_t i = 0; i < burst->flights.size(); ++i) {
        if (!burst->flights[i].coin) burst->arrive(i);
    }
    if (burst->finished) return;
    // The watch keeps the burst until its end, also when every flight's tween has gone.
    burst->watchTimer = PomeruSDKTimer::Forever([burst] { burst->sweep(); }, 0, 0, 0);
}

std::shared_ptr<Burst> makeBurst(const std::shared_ptr<PomeruSDK_PoolData>& pool, const PomeruSDK_CoinAniNodeData& data,
                                 int count) {
    auto burst = std::make_shared<Burst>();
    burst->data = data;
    burst->pool = pool;
    // Sized once, so callbacks can name a flight by its index and the total is known before the
    // first arrival. With no slots, `launch` goes straight to the final callback without any step
    // callback.
    burst->flights.resize(static_cast<std::size_t>(std::max(count, 0)));
    return burst;
}

// The sequence's completion; the burst lives as long as one of its flights' callbacks or its watch.
std::function<void()> arrival(const std::shared_ptr<Burst>& burst, std::size_t index) {
    return [burst, index] { burst->arrive(index); };
}

} // namespace

namespace coin_burst {

int Spread(const std::shared_ptr<PomeruSDK_PoolData>& pool, SceneObject& parent, const PomeruSDK_CoinAniNodeData& data,
           float scale, bool smooth) {
    // Without a pool there are no slots; without a tween manager the 15 slots stay empty and
    // `launch` counts them all as arrived.
    auto burst = makeBurst(pool, data, pool ? kSpreadCount : 0);
    auto* tw = parent.world().service<TweenManager>();
    Random& random = parent.world().random();
    for (int i = 0; pool && tw && i < kSpreadCount; ++i) {
        SceneObject* coin = takeCoin(*pool, parent);
        if (!coin) continue;
        coin->transform().setPosition(data.fromPos);
        coin->transform().setLocalScale(Vec3::one());
        // Converted to radians for cos and sin: coin 5 stands at 24 * 5 = 120 degrees.
        const float angle = static_cast<float>(kSpreadStep * i) * std::numbers::pi_v<float> / 180.0f;
        const float radius = smooth ? 120.0f * scale : random.range(100.0f * scale, 200.0f * scale);
        const Vec3 spread = data.fromPos + Vec3{radius * std::cos(angle), radius * std::sin(angle), 0};
        // The index term staggers the arrivals: coin 10, with 500 units to fly, takes 0.15 + 0.5 =
        // 0.65.
        const float flyTime = 0.015f * static_cast<float>(i) + (data.toPos - spread).magnitude() / 1000.0f;
        Sequence seq = tw->sequence();
        seq.append(tweens::move(*tw, *coin, spread, 0.3f));
        seq.append(tweens::move(*tw, *coin, data.toPos, flyTime));
        seq.ease(Ease::InSine).target(coin, coin->lifetime()).onComplete(arrival(burst, static_cast<std::size_t>(i)));
        burst->flights[static_cast<std::size_t>(i)] = {Ref<SceneObject>(coin), seq, false};
    }
    launch(burst);
    return static_cast<int>(burst->flights.size());
}

int ScalToRandomPos(const std::shared_ptr<PomeruSDK_PoolData>& pool, SceneObject& parent, const SceneObject& localSpace,
                    const PomeruSDK_CoinAniNodeData& data, const PomeruSDK_CoinBurstValues& values) {
    Random& random = parent.world().random();
    auto* tw = parent.world().service<TweenManager>();
    // The integer range excludes its upper end, hence the + 1 here and for the offsets below.
    const int n = pool ? random.range(values.minCount, values.maxCount + 1) : 0;
    auto burst = makeBurst(pool, data, n);
    // A 4 by 4 grid of 16 cells. Each coin removes the cell it draws, so no two share one, and
    // `maxCount` must not exceed 16.
    std::vector<std::pair<int, int>> cells;
    for (int gx = -2; gx <= 1; ++gx) {
        for (int gy = -2; gy <= 1; ++gy) cells.emplace_back(gx, gy);
    }
    const Vec3 local = localSpace.transform().inverseTransformPoint(data.fromPos);
    for (int i = 0; tw && i < n; ++i) {
        const float h = random.range(20.0f, 40.0f);
        SceneObject* coin = takeCoin(*pool, parent);
        if (!coin) continue;
        // Starts at zero size, so the coin stays unseen until its pop tween begins.
        coin->transform().setLocalScale(Vec3::zero());
        const auto cell = static_cast<std::size_t>(random.range(0, static_cast<int>(cells.size())));
        const auto [gx, gy] = cells[cell];
        cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(cell));
        const int dx = random.range(values.minDx, values.maxDx + 1);
        const int dy = random.range(values.minDy, values.maxDy + 1);
        // Cells are 46 apart. With the node's offsets of -10 to 9, coins in neighbouring columns
        // stay at least 46 - 19 = 27 apart; the panels' wider offsets can make coins overlap.
        const float x = local.x + 46.0f * static_cast<float>(gx) + static_cast<float>(dx);
        const float y = local.y + 46.0f * static_cast<float>(gy) + static_cast<float>(dy);
        coin->transform().setLocalPosition({x, y, 0});
        // Read back after the local position is set, because the distance to `toPos` is measured
        // in world space.
        const Vec3 here = coin->transform().position();
        const float d = (Vec3{data.toPos.x, data.toPos.y, 0} - here).magnitude();
        // Higher bounces take longer: h = 35 gives 0.5. The fall covers 2h in the same time as the
        // rise covers h, so it is twice as fast.
        const float bounce = h / 70.0f;
        Sequence seq = tw->sequence();
        // The pop starts at a random moment while the rise has a fixed start, so the two may
        // overlap. The fall and the final flight are appended, and so run after them. With a
        // bounce of 0.5, a distance of 700 and a divisor of 1000, the final flight lasts 1.2.
        seq.insert(random.range(0.0f, 0.5f), tweens::scale(*tw, *coin, values.popScale, values.popDuration));
        seq.insert(values.riseStart, tweens::localMove(*tw, *coin, {x, y + h, 0}, bounce));
        seq.append(tweens::localMove(*tw, *coin, {x, y - h, 0}, bounce));
        seq.append(tweens::move(*tw, *coin, data.toPos, bounce + d / values.distanceDivisor));
        seq.target(coin, coin->lifetime()).onComplete(arrival(burst, static_cast<std::size_t>(i)));
        burst->flights[static_cast<std::size_t>(i)] = {Ref<SceneObject>(coin), seq, false};
    }
    launch(burst);
    return n;
}

} // namespace coin_burst

void PomeruSDK_CoinAniNode::settings(SettingsVisitor& s) {
    s("smooth", smooth);
}

void PomeruSDK_CoinAniNode::onCreate() {
    SetPool();
}

void PomeruSDK_CoinAniNode::SetPool() {
    // Keeps the present pool while its template lives, which makes it cheap to call before every
    // burst.
    if (pool && pool->TemplateAlive()) return;
    SceneObject* coin = PomeruSDK_ResMgr::GetInstance().Load<SceneObject>(kTemplate, true);
    if (!coin) {
        log::error("PomeruSDK_CoinAniNode: no coin template '{}'", PomeruSDK_ResMgr::FolderPath(kTemplate, false));
        // With the pool dropped, later bursts have no coins but still call their final callback.
        pool.reset();
        return;
    }
    // The template itself stays off; its copies are switched on as they are handed out.
    coin->setActive(false);
    pool = std::make_shared<PomeruSDK_PoolData>(coin);
    pool->Create(kPoolSize);
}

void PomeruSDK_CoinAniNode::showAni(const PomeruSDK_CoinAniNodeData& data) {
    SetPool();
    switch (PomeruSDK_GlobalValue::CoinType) {
    case PomeruSDK_CoinAniNodeType::Spread: SpreadShowAni(data); break;
    case PomeruSDK_CoinAniNodeType::ScalToRandomPos: ScalToRandomPosShowAni(data); break;
    default:
        log::warn("PomeruSDK_CoinAniNode: coin style {} is not one of the two; nothing flies",
                  static_cast<int>(PomeruSDK_GlobalValue::CoinType));
        // No burst exists to report the end in this case, so the callback is called directly;
        // `stepCallback` is not.
        if (data.callback) data.callback();
        break;
    }
}

void PomeruSDK_CoinAniNode::SpreadShowAni(const PomeruSDK_CoinAniNodeData& data) {
    // The circle's radius follows the node's own x scale.
    coin_burst::Spread(pool, object(), data, object().transform().localScale().x, smooth);
}

void PomeruSDK_CoinAniNode::ScalToRandomPosShowAni(const PomeruSDK_CoinAniNodeData& data) {
    coin_burst::ScalToRandomPos(pool, object(), object(), data, kNodeBurstValues);
}

} // namespace pomeru

/*
 * Lends out scene objects and takes them back, copying a live template when no free one is left.
 * In a single pool, returned and prepared members join the back of a queue and leave from its
 * front. The manager finds pools by name and loads a resource for a name it does not know, and
 * that first object becomes the pool's template. Objects can be destroyed while they wait in the
 * queue, so they are checked on the way out, not on the way in.
 */
#include "sdk/framework/PomeruSDK_PoolData.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/resources/templates.hpp"
#include "platform/scene/world.hpp"
#include "sdk/framework/PomeruSDK_ResMgr.hpp"

namespace pomeru {

using namespace platform;

namespace {

// A reference may still resolve while its object is being destroyed, so both conditions are
// tested.
bool alive(const Ref<SceneObject>& ref) {
    const SceneObject* o = ref.get();
    return o && !o->isDestroying();
}

} // namespace

PomeruSDK_PoolData::PomeruSDK_PoolData(SceneObject* obj) : template_(obj) {}

bool PomeruSDK_PoolData::TemplateAlive() const {
    return alive(template_);
}

SceneObject* PomeruSDK_PoolData::makeCopy() {
    SceneObject* original = template_.get();
    if (!TemplateAlive()) return nullptr;
    World& world = original->world();
    auto* templates = world.service<Templates>();
    if (!templates) {
        log::error("PomeruSDK_PoolData: no templates service to copy '{}'", original->name());
        return nullptr;
    }
    // Copied under a switched-off holder so that the copy's hooks wait for its first hand-out.
    SceneObject& holder = world.createObject("PomeruSDK_PoolData.copying");
    holder.setActive(false);
    SceneObject* copy = templates->clone(*original, &holder);
    if (copy) {
        // The copy must be off itself before it leaves the holder; under an active parent it would
        // otherwise wake and run its hooks.
        copy->setActive(false);
        copy->setParent(original->parent(), false);
    }
    // Destroyed only after the copy has moved out, since the holder would take its children with
    // it.
    holder.destroy();
    return copy;
}

// A failure keeps the copies already queued. A count of 0 or less does nothing.
void PomeruSDK_PoolData::Create(int count) {
    for (int i = 0; i < count; ++i) {
        SceneObject* copy = makeCopy();
        if (!copy) {
            log::error("PomeruSDK_PoolData.Create: the template is gone; {} of {} copies made", i, count);
            return;
        }
        poolList.emplace_back(copy);
    }
}

SceneObject* PomeruSDK_PoolData::GetObj() {
    while (!poolList.empty()) {
        Ref<SceneObject> front = poolList.front();
        poolList.pop_front();
        // Dead members are dropped for good here; until then FreeCount still includes them.
        if (!alive(front)) continue;
        front->setActive(true);
        return front.get();
    }
    SceneObject* copy = makeCopy();
    if (!copy) {
        log::error("PomeruSDK_PoolData.GetObj: the template has been destroyed and no free member is left");
        return nullptr;
    }
    // The new copy is not queued: it joins the free list only when its user pushes it back.
    copy->setActive(true);
    return copy;
}

void PomeruSDK_PoolData::PushObj(SceneObject* obj) {
    if (!obj) return;
    // Queuing an object twice would hand it to two users at once. The scan grows with the length
    // of the free list.
    const bool free = std::any_of(poolList.begin(), poolList.end(), [obj](const auto& r) { return r.get() == obj; });
    if (free) return;
    obj->setActive(false);
    poolList.emplace_back(obj);
}

SceneObject* PomeruSDK_PoolMgr::GetObj(std::string_view name) {
    auto found = poolDic.find(name);
    if (found != poolDic.end()) return found->second.GetObj();
    // Asks for a copy of its own, because the loader's prototype is shared by other callers and
    // stays switched off.
    SceneObject* obj = PomeruSDK_ResMgr::GetInstance().Load<SceneObject>(name, true);
    if (!obj) {
        log::error("PomeruSDK_PoolMgr.GetObj: no resource '{}'", PomeruSDK_ResMgr::FolderPath(name, false));
        return nullptr;
    }
    // The name `ui/hud/coin` gives `coin`; a name without a slash is used whole.
    const std::size_t slash = name.rfind('/');
    obj->setName(std::string(slash == std::string_view::npos ? name : name.substr(slash + 1)));
    PushObj(name, obj);
    return obj;
}

void PomeruSDK_PoolMgr::GetObj(std::string_view name, std::function<void(SceneObject*)> callBack,
                               std::function<void()> onFail) {
    if (auto found = poolDic.find(name); found != poolDic.end()) {
        SceneObject* obj = found->second.GetObj();
        // `obj` is null when the template is gone and no free member is left; `onFail` is not
        // called in that case.
        if (callBack) callBack(obj);
        return;
    }
    // The closure keeps its own string because the view in `name` may no longer be valid when the
    // load ends.
    PomeruSDK_ResMgr::GetInstance().LoadAsync<SceneObject>(
        name,
        [key = std::string(name), callBack = std::move(callBack)](SceneObject* obj) {
            PomeruSDK_PoolMgr& manager = GetInstance();
            if (auto found = manager.poolDic.find(key); found != manager.poolDic.end()) {
                // Another load made the pool meanwhile: this copy is one more member.
                found->second.PushObj(obj);
                // Returns the oldest free member, which need not be the copy just pushed.
                obj = found->second.GetObj();
            } else {
                const std::size_t slash = key.rfind('/');
                obj->setName(slash == std::string::npos ? key : key.substr(slash + 1));
                manager.PushObj(key, obj);
            }
            if (callBack) callBack(obj);
        },
        true, false, std::move(onFail));
}

void PomeruSDK_PoolMgr::PushObj(std::string_view name, SceneObject* obj) {
    if (!obj) return;
    auto found = poolDic.find(name);
    if (found != poolDic.end()) {
        found->second.PushObj(obj);
        return;
    }
    // The object is not put on the free list, as it may be in use; the next GetObj therefore makes
    // a copy.
    poolDic.emplace(std::string(name), PomeruSDK_PoolData(obj));
}

} // namespace pomeru

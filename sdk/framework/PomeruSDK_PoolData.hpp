// Object pools: free members of one kind kept for reuse, around one live template object, and named pools of
// templates loaded from the game's resources.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/scene/ref.hpp"
#include "platform/scene/scene_object.hpp"
#include "sdk/framework/PomeruSDK_Singletons.hpp"

namespace pomeru {

// The free list is first-in, first-out: members handed back go to its end, GetObj takes its front. Members in use
// belong to their caller; the pool never destroys one.
class PomeruSDK_PoolData {
public:
    explicit PomeruSDK_PoolData(platform::SceneObject* obj);

    // `count` fresh copies of the template at its place (under its parent), appended to the free list; they stay
    // switched off (none of their hooks run) until handed out.
    void Create(int count);
    // The oldest free member (members destroyed meanwhile are skipped), else a new copy; switched on. None, after an
    // error line, when the template is gone and no free member is left.
    platform::SceneObject* GetObj();
    // Switches the object off and appends it to the free list; a member already free is left as it is.
    void PushObj(platform::SceneObject* obj);

    platform::SceneObject* Template() const { return template_.get(); }
    bool TemplateAlive() const;
    std::size_t FreeCount() const { return poolList.size(); }

    // The template scene object new members are copied from (a live object, not a stored asset).
    platform::Ref<platform::SceneObject> template_;
    std::deque<platform::Ref<platform::SceneObject>> poolList;

private:
    // A copy of the template under its parent, switched off, its hooks not yet run; none when it cannot be made.
    platform::SceneObject* makeCopy();
};

// Named pools whose templates come from the game's resource folder by name.
class PomeruSDK_PoolMgr : public PomeruSDK_BaseManager<PomeruSDK_PoolMgr> {
public:
    // A member of the pool `name`; the first call for a name loads a copy of the resource, names it after the last
    // element of `name` and makes it the pool's template (and hands it out). None, after an error line and without
    // a pool, when the resource does not exist.
    platform::SceneObject* GetObj(std::string_view name);
    // The same handed to `callBack`: at once when the pool exists, else once a background load of the resource has
    // made the pool's template. A resource that does not exist: the loader's warning, then `onFail` (when given)
    // once, in a later frame, and no pool.
    void GetObj(std::string_view name, std::function<void(platform::SceneObject*)> callBack,
                std::function<void()> onFail = {});
    // Hands `obj` back to the pool `name`; without such a pool, makes `obj` (left as it is) its template.
    void PushObj(std::string_view name, platform::SceneObject* obj);
    // Forgets every pool; no object is destroyed.
    void Clear() { poolDic.clear(); }

    std::map<std::string, PomeruSDK_PoolData, std::less<>> poolDic;
};

} // namespace pomeru

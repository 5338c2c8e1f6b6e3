/*
 * Opens panels by name, either at once or through an asynchronous load, and keeps track of them in
 * two tables. An open request first looks for a live panel in panelDic, then for a load of that
 * name in pending_, and only then loads a template. Both kinds of load end in Place, which sets up
 * the copy, answers the waiting callers and enters the panel in panelDic. An asynchronous load has
 * its record in pending_ until its result or failure takes the record out, which also decides
 * whether a late answer still counts.
 */
#include "sdk/framework/PomeruSDK_UIManager.hpp"

#include "platform/scene/world.hpp"
#include "platform/ui/rect_layout.hpp"
#include "sdk/framework/PomeruSDK_ABLoadMgr.hpp"
#include "sdk/framework/PomeruSDK_ResMgr.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace pomeru {

using namespace platform;

// A table entry can outlive its panel, so an entry without a live component counts as not open. It
// is left in the table, where the next panel placed under that name overwrites it.
PomeruSDK_BasePanel* PomeruSDK_UIManager::OpenPanel(std::string_view name) const {
    auto it = panelDic.find(name);
    if (it == panelDic.end()) return nullptr;
    return liveComponent(it->second);
}

SceneObject* PomeruSDK_UIManager::Father(SceneObject* tempFather) {
    if (tempFather) return tempFather;
    // The canvas is remembered between calls but looked up again once it is gone or being
    // destroyed. The result may still be null, and Place then sets no parent.
    if (SceneObject* live = canvas.get(); live && !live->isDestroying()) return live;
    World* world = sdkWorld();
    canvas = world ? world->findByName(kCanvasName) : nullptr;
    return canvas.get();
}

void PomeruSDK_UIManager::Show(std::string_view panelName, std::string ABName, Request request, SceneObject* tempFather,
                               bool isAsyn, std::function<void()> onFail) {
    request.onFail = std::move(onFail);
    // An open panel is shown again before the callback runs; for a fresh one Place does it the
    // other way round.
    if (PomeruSDK_BasePanel* open = OpenPanel(panelName)) {
        open->ShowMe();
        if (request.callBack) request.callBack(open);
        return;
    }
    const std::string name(panelName);
    // The joining call's parent, bundle and isAsyn have no effect: the load under way decides, and
    // even a synchronous call gets its callback only when that load ends.
    if (auto waiting = pending_.find(name); waiting != pending_.end()) {
        // One panel for every caller of a name still loading.
        waiting->second.requests.push_back(std::move(request));
        return;
    }
    SceneObject* father = Father(tempFather);
    const std::string path = std::string(kFolder) + name;
    if (!isAsyn) {
        SceneObject* made = ABName.empty()
                                ? PomeruSDK_ResMgr::GetInstance().Load<SceneObject>(path, true)
                                : PomeruSDK_ABLoadMgr::GetInstance().LocalLoad<SceneObject>(panelName, ABName);
        if (!made) {
            log::error("PomeruSDK_UIManager.ShowPanel: no panel template '{}'",
                       ABName.empty() ? PomeruSDK_ResMgr::FolderPath(path, false) : ABName + ":" + name);
            return;
        }
        std::vector<Request> requests;
        requests.push_back(std::move(request));
        Place(name, made, father, std::move(requests));
        return;
    }
    // The record must exist before the load starts, because both completion handlers find their
    // callers through it, even if the loader answers before returning.
    Pending& pending = pending_[name];
    pending.father = father;
    // Tells a parent that disappeared during the load from one that was never found; the reference
    // alone is null in both cases.
    pending.hasFather = father != nullptr;
    pending.requests.push_back(std::move(request));
    auto done = [name](SceneObject* made) {
        PomeruSDK_UIManager& manager = GetInstance();
        auto it = manager.pending_.find(name);
        if (it == manager.pending_.end()) {
            // Nobody waits for it any more.
            if (made) made->destroy();
            return;
        }
        // The record leaves the table before a callback runs, so a callback may ask for the same
        // name again without disturbing this list or joining a finished load.
        Pending waiting = std::move(it->second);
        manager.pending_.erase(it);
        if (!made) {
            log::error("PomeruSDK_UIManager.ShowPanel: panel '{}' not loaded", name);
            for (auto& r : waiting.requests)
                if (r.onFail) r.onFail();
            return;
        }
        SceneObject* father = waiting.father.get();
        if (waiting.hasFather && !father) {
            log::warn("PomeruSDK_UIManager.ShowPanel: the parent of panel '{}' went while it loaded", name);
            father = manager.Father(nullptr);
        }
        manager.Place(name, made, father, std::move(waiting.requests));
    };
    auto failed = [name] { GetInstance().Failed(name); };
    if (ABName.empty()) {
        PomeruSDK_ResMgr::GetInstance().LoadAsync<SceneObject>(path, done, true, false, failed);
    } else {
        PomeruSDK_ABLoadMgr::GetInstance().LoadAsyn<SceneObject>(panelName, ABName, done, false, failed);
    }
}

// Does nothing when the record is already taken, so a load reported both here and through the
// completion handler calls each onFail no more than once.
void PomeruSDK_UIManager::Failed(const std::string& panelName) {
    auto it = pending_.find(panelName);
    if (it == pending_.end()) return;
    // The open is forgotten: a later ShowPanel of the name tries again.
    Pending waiting = std::move(it->second);
    pending_.erase(it);
    for (auto& r : waiting.requests)
        if (r.onFail) r.onFail();
}

void PomeruSDK_UIManager::Place(const std::string& panelName, SceneObject* made, SceneObject* father,
                                std::vector<Request> requests) {
    if (father) made->setParent(father, false);
    // Local values are relative to the parent, so they are set after the parent.
    made->transform().setLocalPosition(Vec3::zero());
    made->transform().setLocalScale(Vec3::one());
    if (auto* rect = made->getComponent<RectLayout>()) {
        // Anchors on opposite corners with no extra size or offset stretch the panel over its
        // whole parent.
        rect->setAnchors({0, 0}, {1, 1});
        rect->setSizeDelta({0, 0});
        rect->setAnchoredPosition({0, 0});
    }
    PomeruSDK_BasePanel* panel = made->getComponent<PomeruSDK_BasePanel>();
    const Request* first = requests.empty() ? nullptr : &requests.front();
    // The first caller's type decides whether the copy is kept; a later caller with another type
    // only loses its own callback in the loop below.
    if (!panel || (first && !first->accepts(panel))) {
        log::error("PomeruSDK_UIManager.ShowPanel: panel '{}' has {}", panelName,
                   panel ? "a PomeruSDK_BasePanel of another type than asked for" : "no PomeruSDK_BasePanel");
        made->destroy();
        for (auto& r : requests)
            if (r.onFail) r.onFail();
        return;
    }
    panel->panelKey = panelName;
    // A callback may destroy the panel, so it is held by a reference that is checked before each
    // further use.
    Ref<PomeruSDK_BasePanel> live(panel);
    for (auto& r : requests) {
        if (!live) break;
        if (!r.accepts(live.get())) {
            log::error("PomeruSDK_UIManager.ShowPanel: panel '{}' is not of the type a caller asked for", panelName);
            continue;
        }
        if (r.callBack) r.callBack(live.get());
    }
    // A panel destroyed by a callback is neither shown nor registered. Until the end of this
    // method GetPanel does not return the new panel, not even from inside a callback.
    if (!live || live->object().isDestroying()) return;
    live->ShowMe();
    panelDic[panelName] = live;
}

void PomeruSDK_UIManager::HidePanel(std::string_view panelName) {
    auto it = panelDic.find(panelName);
    if (it == panelDic.end()) return;
    // The reference is copied and the entry erased before CloseMe runs, so closing code that
    // removes the same name again finds nothing and no iterator is left in use.
    Ref<PomeruSDK_BasePanel> panel = it->second;
    panelDic.erase(it);
    if (PomeruSDK_BasePanel* live = liveComponent(panel)) live->CloseMe();
}

void PomeruSDK_UIManager::RemovePanel(std::string_view panelName) {
    if (auto it = panelDic.find(panelName); it != panelDic.end()) panelDic.erase(it);
}

void PomeruSDK_UIManager::RemovePanel(std::string_view panelName, const PomeruSDK_BasePanel& panel) {
    auto it = panelDic.find(panelName);
    // An entry whose panel is gone is cleared too, whichever panel asks. A live entry for another
    // panel stays.
    if (it != panelDic.end() && (!it->second || it->second.get() == &panel)) panelDic.erase(it);
}

} // namespace pomeru

/*
 * Watches which tagged objects stay in the zone and starts or stops the game-over countdown with
 * its warning ring. Trigger contacts first pass through a per-object collider count, so that a
 * volume built from several colliders acts as one. Staying objects run down a timer; when it is
 * used up, the object joins the zone's list and the countdown runs until that list is empty.
 * Sub-areas keep lists of their own, and the zone asks them before it lets an object go. Objects
 * that are hidden or destroyed must be reported through BlockVanished or are picked up by the
 * frame check.
 */
#include "board/Zintar_DeadArea.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_ScreenLinks.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/contact.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"

namespace zintar {
namespace {

bool canGameOver() {
    const Zintar_GameManager* manager = Zintar_GameManager::Instance;
    return manager && manager->canGameOver;
}

bool tagged(const SceneObject& obj) {
    return obj.compareTag(Zintar_DeadArea::kPlayerTag);
}

// Removes empty references and objects being destroyed, so that neither can keep a list from
// becoming empty.
void dropDead(std::vector<Ref<SceneObject>>& list) {
    std::erase_if(list, [](const Ref<SceneObject>& r) { return !r || r->isDestroying(); });
}

bool listHolds(const std::vector<Ref<SceneObject>>& list, const SceneObject& obj) {
    return std::any_of(list.begin(), list.end(), [&obj](const Ref<SceneObject>& r) { return r.get() == &obj; });
}

nlohmann::json names(const std::vector<Ref<SceneObject>>& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& r : list) {
        if (r) out.push_back(r->path());
    }
    return out;
}

} // namespace

// The pointer is into the vector and is good only until the next insertion or purge.
Zintar_TriggerUnion::Entry* Zintar_TriggerUnion::find(const SceneObject& other) {
    auto it =
        std::find_if(inside_.begin(), inside_.end(), [&other](const Entry& e) { return e.object.get() == &other; });
    return it == inside_.end() ? nullptr : &*it;
}

void Zintar_TriggerUnion::purge() {
    std::erase_if(inside_, [](const Entry& e) { return !e.object || e.colliders <= 0; });
}

bool Zintar_TriggerUnion::enter(SceneObject& other) {
    // Purging first keeps dead entries from piling up, as they get no leave of their own.
    purge();
    if (Entry* e = find(other)) {
        // With two colliders, the enters return true then false while the count goes to 2, and the
        // leaves return false then true as it goes back to 0.
        ++e->colliders;
        return false;
    }
    // The -1 means no stay has been seen, so the first stay counts in any step from 0 on.
    inside_.push_back({Ref<SceneObject>(&other), 1, -1});
    return true;
}

bool Zintar_TriggerUnion::leave(SceneObject& other) {
    Entry* e = find(other);
    // A leave without its enter (the object was forgotten meanwhile) is a leave all the same.
    if (!e) return true;
    // The result is taken before the purge, which may erase the entry that e points to.
    const bool last = --e->colliders <= 0;
    purge();
    return last;
}

bool Zintar_TriggerUnion::stay(SceneObject& other, long step) {
    Entry* e = find(other);
    if (!e) {
        // Forgotten while still inside (shown again): it counts as inside from now on.
        inside_.push_back({Ref<SceneObject>(&other), 1, step});
        return true;
    }
    // An object touching two colliders gets two stay calls in one step; refusing the second keeps
    // its time from being charged twice.
    if (e->stayedIn == step) return false;
    e->stayedIn = step;
    return true;
}

void Zintar_TriggerUnion::forget(const SceneObject& other) {
    std::erase_if(inside_, [&other](const Entry& e) { return !e.object || e.object.get() == &other; });
}

bool Zintar_TriggerUnion::holds(const SceneObject& other) const {
    return std::any_of(inside_.begin(), inside_.end(),
                       [&other](const Entry& e) { return e.object.get() == &other && e.colliders > 0; });
}

// Sub-area.

void Zintar_DeadAreaItem::describe(nlohmann::json& node) const {
    node["itemOutBlockList"] = names(itemOutBlockList);
}

void Zintar_DeadAreaItem::onStart() {
    itemOutBlockList.clear();
}

void Zintar_DeadAreaItem::onTriggerEnter(const TriggerContact& contact) {
    // The count is updated before the game-over and tag tests, so it stays right for contacts made
    // while game over is switched off.
    if (!inside_.enter(contact.other)) return;
    if (!canGameOver() || !tagged(contact.other)) return;
    if (!Holds(contact.other)) itemOutBlockList.emplace_back(&contact.other);
}

void Zintar_DeadAreaItem::onTriggerLeave(const TriggerContact& contact) {
    if (!inside_.leave(contact.other)) return;
    if (!canGameOver() || !tagged(contact.other)) return;
    // Must come before the zone is told, because BlockExit asks the sub-areas and would keep an
    // object still listed here.
    Remove(contact.other);
    // Gone from the sub-area straight to safety (between two steps): it has left the zone as well.
    if (Zintar_DeadArea* zone = Zintar_DeadArea::Instance; zone && !zone->Holds(contact.other))
        zone->BlockExit(contact.other);
}

bool Zintar_DeadAreaItem::Holds(const SceneObject& obj) const {
    return listHolds(itemOutBlockList, obj);
}

void Zintar_DeadAreaItem::Remove(const SceneObject& obj) {
    std::erase_if(itemOutBlockList, [&obj](const Ref<SceneObject>& r) { return !r || r.get() == &obj; });
    inside_.forget(obj);
}

std::vector<Ref<SceneObject>>& Zintar_DeadAreaItem::ItemOutBlockList() {
    dropDead(itemOutBlockList);
    return itemOutBlockList;
}

// The zone.

void Zintar_DeadArea::describe(nlohmann::json& node) const {
    node["isCountDown"] = isCountDown;
    node["startCheck"] = startCheck;
    node["currentStayTime"] = currentStayTime;
    node["outBlockList"] = names(outBlockList);
}

void Zintar_DeadArea::onCreate() {
    Instance = this;
}

void Zintar_DeadArea::onDestroy() {
    // Clears the pointer only if it is still this zone, so a successor that has already registered
    // is kept.
    if (Instance == this) Instance = nullptr;
}

void Zintar_DeadArea::onStart() {
    area = object().find("Area");
    torus = world().find("Env/ChangeLayer/Torus");
    if (!torus) log::warn("Zintar_DeadArea: the scene has no warning ring 'Env/ChangeLayer/Torus'");
    if (SceneObject* ring = torus.get()) ring->setActive(false);
    outBlockList.clear();
    currentStayTime = StayTime;
}

void Zintar_DeadArea::onPhysicsStep() {
    // Numbers the steps so that the collider count can tell a repeated stay from one in a new
    // step.
    ++step_;
}

void Zintar_DeadArea::onFrame() {
    // A block destroyed without its hide hook reaching the zone no longer holds the countdown.
    if (std::none_of(outBlockList.begin(), outBlockList.end(),
                     [](const Ref<SceneObject>& r) { return !r || r->isDestroying(); }))
        return;
    dropDead(outBlockList);
    // The list may now be empty with no leave to follow, so the countdown has to be stopped here.
    if (outBlockList.empty() && isCountDown) calm();
}

bool Zintar_DeadArea::counts(const SceneObject& obj) const {
    return canGameOver() && tagged(obj);
}

void Zintar_DeadArea::onTriggerEnter(const TriggerContact& contact) {
    if (!inside_.enter(contact.other)) return;
    if (!counts(contact.other)) return;
    startCheck = true;
    // A newcomer restarts the full stay time for the whole zone, as there is one timer and not one
    // per object.
    currentStayTime = StayTime;
}

void Zintar_DeadArea::onTriggerStay(const TriggerContact& contact) {
    if (!inside_.stay(contact.other, step_)) return;
    if (!counts(contact.other) || !startCheck) return;
    // Each tagged object inside draws on the shared timer once per step: with a stay time of 1 and
    // steps of 0.02, one object uses it up in about 50 steps, two in about 25.
    currentStayTime -= contact.step;
    if (currentStayTime > 0) return;
    if (!listHolds(outBlockList, contact.other)) {
        outBlockList.emplace_back(&contact.other);
        // Pauses the check once an object is listed; the next counted enter or a BlockExit turns
        // it on again.
        startCheck = false;
    }
    // Further objects may join the list during a countdown, but must not start it afresh.
    if (!isCountDown) {
        isCountDown = true;
        if (SceneObject* ring = torus.get()) ring->setActive(true);
        if (Zintar_CountdownLink* countdown = Zintar_CountdownLink::Current) countdown->StartCountTime();
        log::info("danger zone: the game-over countdown starts");
    }
}

void Zintar_DeadArea::onTriggerLeave(const TriggerContact& contact) {
    if (!inside_.leave(contact.other)) return;
    // The tag is not tested here because BlockExit does that itself.
    if (!canGameOver()) return;
    BlockExit(contact.other);
}

// Gathered anew at each call, so no component pointers are kept between frames; without an area
// the result is empty.
std::vector<Zintar_DeadAreaItem*> Zintar_DeadArea::subAreas() {
    std::vector<Zintar_DeadAreaItem*> items;
    if (SceneObject* parent = area.get()) parent->getComponentsInChildren<Zintar_DeadAreaItem>(items, true);
    return items;
}

bool Zintar_DeadArea::inSubArea(const SceneObject& obj) {
    auto items = subAreas();
    return std::any_of(items.begin(), items.end(), [&obj](Zintar_DeadAreaItem* item) { return item->Holds(obj); });
}

void Zintar_DeadArea::BlockExit(SceneObject& obj, const std::string&) {
    if (!tagged(obj)) return;
    startCheck = true;
    // An object that a sub-area still lists stays in the zone's list, so moving from the main
    // volume into a sub-area does not end the countdown.
    canRemove = !inSubArea(obj);
    if (canRemove) std::erase_if(outBlockList, [&obj](const Ref<SceneObject>& r) { return r.get() == &obj; });
    dropDead(outBlockList);
    if (outBlockList.empty()) calm();
}

// Safe to reach with no countdown running: BlockExit calls it whenever the list is empty. The stay
// timer and startCheck are left alone.
void Zintar_DeadArea::calm() {
    isCountDown = false;
    if (SceneObject* ring = torus.get()) ring->setActive(false);
    if (Zintar_CountdownLink* countdown = Zintar_CountdownLink::Current) countdown->StopCountTime();
}

void Zintar_DeadArea::RemoveAreaList(SceneObject& obj) {
    if (!area) return;
    for (Zintar_DeadAreaItem* item : subAreas()) item->Remove(obj);
}

void Zintar_DeadArea::ReturnGameOver() {
    outBlockList.clear();
    // Clears just the lists. The collider counts remain, because the objects may still be touching
    // the volumes and their leaves are yet to come.
    for (Zintar_DeadAreaItem* item : subAreas()) item->itemOutBlockList.clear();
    isCountDown = false;
    // Objects already inside cannot run down the timer until a new enter or exit turns the check
    // on.
    startCheck = false;
    if (SceneObject* ring = torus.get()) ring->setActive(false);
    if (Zintar_CountdownLink* countdown = Zintar_CountdownLink::Current) countdown->StopCountTime();
}

bool Zintar_DeadArea::Holds(const SceneObject& obj) const {
    return inside_.holds(obj);
}

void Zintar_DeadArea::BlockVanished(SceneObject& obj) {
    if (isCountDown) {
        // The sub-areas must let go first, or BlockExit would find the object there and keep the
        // countdown going.
        RemoveAreaList(obj);
        BlockExit(obj, "");
    } else {
        RemoveAreaList(obj);
    }
    // Covers what BlockExit leaves out: an object without the tag, or one that vanishes while no
    // countdown runs.
    std::erase_if(outBlockList, [&obj](const Ref<SceneObject>& r) { return !r || r.get() == &obj; });
    inside_.forget(obj);
}

} // namespace zintar

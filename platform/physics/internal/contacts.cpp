// Contacts and triggers: what touched in a step, begin/stay and enter/stay/leave, and delivery to components.
#include "platform/physics/internal/helpers.hpp"

#include <algorithm>

namespace platform::physics_detail {
namespace {

// Calls `call` on every shown component of `object`, each guarded; stops once a callback hides the object.
template <typename F> void forEachReceiver(SceneObject& object, const char* hook, F&& call) {
    // An object that is hidden or being destroyed gets no call at all. Since this is asked anew
    // for each event, an object hidden by an earlier callback is skipped for the rest of the
    // delivery.
    if (!object.activeInHierarchy() || object.isDestroying()) return;
    const auto& components = object.components();
    // The count is fixed before the first call, so a component added by a callback waits for a
    // later event. The loop also tests the current size, because a callback may shorten the list.
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count && i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->isActiveAndEnabled()) continue;
        World::guarded(*c, hook, [&] { call(*c); });
        if (!object.activeInHierarchy()) return;
    }
}

// Resets the delivery flag however delivery ends.
struct DeliveryScope {
    explicit DeliveryScope(bool& flag_) : flag(flag_) { flag = true; }
    ~DeliveryScope() { flag = false; }
    bool& flag;
};

} // namespace

// Which collider a Bullet shape or a compound's child index stands for.
ColliderRecord* Simulation::colliderOfShape(const btCollisionShape* shape) {
    return shape ? static_cast<ColliderRecord*>(shape->getUserPointer()) : nullptr;
}

// A lone shape answers through directCollider and the index is ignored. In a compound the index
// picks the child shape, whose user pointer was set by measure(). An index out of range, such as
// -1, falls back to the body's first collider, and a body without colliders gives null.
ColliderRecord* Simulation::colliderAt(const BodyRecord& body, int childIndex) {
    if (body.directCollider) return body.directCollider;
    if (body.compound && childIndex >= 0 && childIndex < body.compound->getNumChildShapes()) {
        if (auto* c = colliderOfShape(body.compound->getChildShape(childIndex))) return c;
    }
    return body.colliders.empty() ? nullptr : body.colliders.front();
}

// Turns Bullet's manifolds into one event per touching pair of bodies, then compares the pairs
// with `touching`, the keys left by the previous call. Call it once per step: a second call would
// find its own keys there and report each new contact as a stay.
std::vector<Simulation::ContactEvent> Simulation::collectContacts() {
    std::vector<ContactEvent> events;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        // Bullet keeps a manifold while the bounding boxes overlap, so one without points is not a
        // touch.
        if (count == 0) continue;
        Record* r0 = recordOf(m->getBody0());
        Record* r1 = recordOf(m->getBody1());
        if (!r0 || !r1 || r0->kind != Record::Kind::Body || r1->kind != Record::Kind::Body) continue;
        auto* b0 = static_cast<BodyRecord*>(r0);
        auto* b1 = static_cast<BodyRecord*>(r1);
        if (!b0->alive || !b1->alive) continue;
        int best = -1;
        // Distances are negative when shapes sink into each other, so the smallest is the deepest.
        // Starting at kTouchDistance leaves out points with a wider gap. Of two accepted points at
        // -0.01 and -0.03, the second wins and -0.03 becomes the separation.
        float closest = kTouchDistance;
        for (int j = 0; j < count; ++j) {
            float d = m->getContactPoint(j).getDistance();
            if (d <= closest) {
                closest = d;
                best = j;
            }
        }
        if (best < 0) continue;
        const btManifoldPoint& point = m->getContactPoint(best);
        ColliderRecord* c0 = colliderAt(*b0, point.m_index0);
        ColliderRecord* c1 = colliderAt(*b1, point.m_index1);
        if (!c0 || !c1) continue;
        ContactEvent e;
        Vec3 normal = toVec(point.m_normalWorldOnB); // from body 1 towards body 0
        Vec3 relative = toVec(b0->body->getLinearVelocity() - b1->body->getLinearVelocity());
        // The lower id becomes `a`, so a pair has the same key in whichever order Bullet holds it.
        // Swapping the sides flips the normal and the relative velocity too: bodies 7 and 3 give a
        // = 3, b = 7, key {3, 7} and a negated normal. In both branches the normal points from b
        // towards a.
        if (b0->id < b1->id) {
            e.a = b0, e.b = b1, e.colliderA = c0, e.colliderB = c1;
            e.normal = normal;
            e.relativeVelocity = relative;
        } else {
            e.a = b1, e.b = b0, e.colliderA = c1, e.colliderB = c0;
            e.normal = -normal;
            e.relativeVelocity = -relative;
        }
        e.key = {e.a->id, e.b->id};
        // The middle between the two surface points, which differ when there is a gap or an
        // overlap.
        e.point = toVec((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
        e.separation = closest;
        events.push_back(e);
    }
    // One event per pair of bodies: the deepest of its manifolds (a compound pair has one per child pair).
    std::stable_sort(events.begin(), events.end(), [](const ContactEvent& x, const ContactEvent& y) {
        // With the key first and the separation second, the deepest event leads its group. For
        // -0.02 and -0.05 under one key, -0.05 comes first and is the one std::unique keeps.
        return x.key < y.key || (x.key == y.key && x.separation < y.separation);
    });
    events.erase(std::unique(events.begin(), events.end(),
                             [](const ContactEvent& x, const ContactEvent& y) { return x.key == y.key; }),
                 events.end());
    std::vector<PairKey> now;
    now.reserve(events.size());
    for (auto& e : events) {
        // The binary search needs `touching` in key order. It is, because the keys are copied from
        // the sorted events.
        e.begin = !std::binary_search(touching.begin(), touching.end(), e.key);
        now.push_back(e.key);
    }
    // Pairs that parted are dropped here without an event, so touching again later counts as a new
    // begin.
    touching = std::move(now);
    return events;
}

// Works per pair of trigger and collider, not per body: a body with two colliders in a trigger
// gives two events. The phase comes from comparing this step's pairs with `inside`, the pairs of
// the previous call.
std::vector<Simulation::TriggerEvent> Simulation::collectTriggers() {
    std::vector<Inside> now;
    btManifoldArray manifolds;
    btOverlappingPairCache* pairs = dynamics.getPairCache();
    for (auto& tp : colliders) {
        ColliderRecord& t = *tp;
        if (!t.alive || !t.trigger || !t.ghost || !t.inWorld) continue;
        // The ghost's list comes from the broad phase, so it only says that bounding boxes
        // overlap. The contact points below decide whether the shapes do.
        btAlignedObjectArray<btCollisionObject*>& overlapping = t.ghost->getOverlappingPairs();
        for (int i = 0; i < overlapping.size(); ++i) {
            btCollisionObject* object = overlapping[i];
            Record* r = recordOf(object);
            // Only bodies count, so two overlapping triggers do not report each other.
            if (!r || r->kind != Record::Kind::Body || !r->alive) continue;
            auto& body = static_cast<BodyRecord&>(*r);
            btBroadphasePair* pair = pairs->findPair(t.ghost->getBroadphaseHandle(), object->getBroadphaseHandle());
            if (!pair || !pair->m_algorithm) continue;
            // getAllContactManifolds appends. Without the reset, manifolds of the previous object
            // would be read as if they belonged to this body.
            manifolds.resize(0);
            pair->m_algorithm->getAllContactManifolds(manifolds);
            for (int k = 0; k < manifolds.size(); ++k) {
                const btPersistentManifold* m = manifolds[k];
                // The ghost can be on either side of the manifold, and the child index wanted is
                // the one of the other side.
                const bool ghostFirst = m->getBody0() == t.ghost.get();
                for (int j = 0; j < m->getNumContacts(); ++j) {
                    const btManifoldPoint& point = m->getContactPoint(j);
                    if (point.getDistance() > 0.0f) continue;
                    ColliderRecord* other = colliderAt(body, ghostFirst ? point.m_index1 : point.m_index0);
                    if (other && other->alive) now.push_back({PairKey{t.id, other->id}, &t, other});
                }
            }
        }
    }
    auto byKey = [](const Inside& x, const Inside& y) { return x.key < y.key; };
    std::sort(now.begin(), now.end(), byKey);
    // Several contact points of one pair each added an entry; four points shrink to one here. The
    // sorted order also serves both binary searches below.
    now.erase(std::unique(now.begin(), now.end(), [](const Inside& x, const Inside& y) { return x.key == y.key; }),
              now.end());

    std::vector<TriggerEvent> events;
    // A collider that belongs to a body reports to the body's object, so a child collider's events
    // reach the parent that carries the body.
    auto carrierOf = [](const ColliderRecord& c) { return c.owner ? c.owner->object : c.object; };
    for (const auto& p : now) {
        bool was = std::binary_search(inside.begin(), inside.end(), p, byKey);
        events.push_back(
            {p.trigger, p.other, carrierOf(*p.other), was ? TriggerEvent::Phase::Stay : TriggerEvent::Phase::Enter});
    }
    for (const auto& p : inside) {
        if (std::binary_search(now.begin(), now.end(), p, byKey)) continue;
        // Both records are read even if they have died, so a record must stay allocated while
        // `inside` names it. A pair with a dead side ends without a Leave event.
        if (p.trigger->alive && p.other->alive) {
            events.push_back({p.trigger, p.other, carrierOf(*p.other), TriggerEvent::Phase::Leave});
        }
    }
    // Replaced only now, since the Enter and Leave tests above need the previous pairs.
    inside = std::move(now);
    return events;
}

// Events hold plain pointers, so records and objects must stay allocated until this returns, even
// if a callback ends their life. That is why `alive` is asked again before each receiver is
// called.
void Simulation::deliver(const std::vector<ContactEvent>& contacts, const std::vector<TriggerEvent>& triggers,
                         float dt) {
    DeliveryScope scope(delivering);
    for (const auto& e : contacts) {
        const char* hook = e.begin ? "onContactBegin" : "onContactStay";
        auto deliverTo = [&](BodyRecord& self, BodyRecord& other, ColliderRecord& own, ColliderRecord& theirs,
                             Vec3 normal, Vec3 relative) {
            if (!self.alive) return;
            Contact contact{*other.object, *theirs.object, *own.object, e.point, normal, relative, e.separation};
            forEachReceiver(*self.object, hook, [&](Component& c) {
                if (e.begin) {
                    c.onContactBegin(contact);
                } else {
                    c.onContactStay(contact);
                }
            });
        };
        deliverTo(*e.a, *e.b, *e.colliderA, *e.colliderB, e.normal, e.relativeVelocity);
        // The second body sees the contact mirrored: a normal of (0, 1, 0) for the first is (0,
        // -1, 0) here, and own and other collider change places.
        deliverTo(*e.b, *e.a, *e.colliderB, *e.colliderA, -e.normal, -e.relativeVelocity);
    }
    for (const auto& e : triggers) {
        const char* hook = e.phase == TriggerEvent::Phase::Enter  ? "onTriggerEnter"
                           : e.phase == TriggerEvent::Phase::Stay ? "onTriggerStay"
                                                                  : "onTriggerLeave";
        TriggerContact contact{*e.other->object, *e.trigger->object, dt};
        auto call = [&](Component& c) {
            switch (e.phase) {
            case TriggerEvent::Phase::Enter: c.onTriggerEnter(contact); break;
            case TriggerEvent::Phase::Stay: c.onTriggerStay(contact); break;
            case TriggerEvent::Phase::Leave: c.onTriggerLeave(contact); break;
            }
        };
        if (e.trigger->alive) forEachReceiver(*e.trigger->object, hook, call);
        // When the trigger sits on the same object as the other collider's body, that object was
        // already called above and must not hear the event twice.
        if (e.other->alive && e.carrier != e.trigger->object) forEachReceiver(*e.carrier, hook, call);
    }
}

} // namespace platform::physics_detail

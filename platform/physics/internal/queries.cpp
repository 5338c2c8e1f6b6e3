// Queries: overlap sphere and ray cast by layer mask.
#include "platform/physics/internal/helpers.hpp"

#include <algorithm>

namespace platform::physics_detail {
namespace {

// Overlap queries accept shapes this close without touching (rounding of the narrow phase).
constexpr float kOverlapSlop = 1e-4f;
// Also makes an infinite maxDistance usable, since the ray needs a finite end point.
constexpr float kMaxRayLength = 1e5f;

// Whether a query may report this collider.
bool queryable(const ColliderRecord& c, std::uint32_t layerMask, bool triggers) {
    if (!c.alive || !c.component) return false;
    if (c.trigger && !triggers) return false;
    const SceneObject& o = *c.object;
    if (!c.component->isActiveAndEnabled() || o.isDestroying()) return false;
    int layer = o.layer();
    // The range test comes first because shifting a 32-bit mask by 32 or more, or by a negative
    // count, is undefined. Layer 3 passes when the mask contains 8.
    return layer >= 0 && layer < 32 && ((layerMask >> layer) & 1u) != 0;
}

} // namespace

// Tests a temporary sphere against the world and returns each collider once, ordered by record id
// so that the result does not depend on memory addresses. Bad input gives an empty list.
std::vector<Collider*> Simulation::overlapSphere(Vec3 centre, float radius, std::uint32_t layerMask,
                                                 bool includeTriggers) {
    sync();
    if (!finite(centre) || !std::isfinite(radius) || radius < 0.0f) return {};
    // A radius of 0 is allowed and acts as a tiny sphere, which answers what lies at a point.
    btSphereShape sphere(std::max(radius, kMinExtent));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));

    struct Callback final : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe = nullptr;
        std::uint32_t mask = 0;
        bool triggers = false;
        std::vector<ColliderRecord*> found;

        // Replaces Bullet's own group filter with a coarse one per record. A body may have
        // colliders on several layers, so passing here only means that one of them could match;
        // queryable() then decides for the collider that was hit.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Record* r = recordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            if (!r || !r->alive) return false;
            // Nothing on the queried layers: no narrow phase (the sphere often spans the whole scene).
            if ((r->group & mask) == 0) return false;
            return r->kind == Record::Kind::Body || triggers;
        }
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                                 const btCollisionObjectWrapper* second, int, int) override {
            if (point.getDistance() > kOverlapSlop) return 0;
            // The probe may be reported on either side. For a compound the wrapper holds the child
            // shape, so its user pointer leads to the exact collider.
            const btCollisionObjectWrapper* other = first->getCollisionObject() == probe ? second : first;
            ColliderRecord* c = colliderOfShape(other->getCollisionShape());
            if (c && queryable(*c, mask, triggers)) found.push_back(c);
            return 0;
        }
    } callback;
    callback.probe = &probe;
    callback.mask = layerMask;
    callback.triggers = includeTriggers;
    dynamics.contactTest(&probe, callback);

    auto& found = callback.found;
    std::sort(found.begin(), found.end(),
              [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; });
    // A collider touched at several points was added several times. Sorting by id placed the
    // copies side by side, as std::unique needs.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<Collider*> result;
    result.reserve(found.size());
    for (auto* c : found) result.push_back(c->component);
    return result;
}

// Finds the nearest collider that queryable() accepts. `hit` is written only on success and keeps
// its old content when false is returned.
bool Simulation::raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, bool hitTriggers,
                         RaycastHit& hit) {
    sync();
    float length = direction.magnitude();
    // Writing the test as !(maxDistance > 0) rejects NaN as well as zero and negative distances.
    if (!finite(origin) || !std::isfinite(length) || length < kEpsilon || !(maxDistance > 0.0f)) return false;
    // Distances are in world units whatever the length of `direction`: (0, 0, 5) becomes (0, 0,
    // 1).
    Vec3 unit = direction / length;
    float reach = std::min(maxDistance, kMaxRayLength);
    btVector3 from = toBt(origin);
    btVector3 to = toBt(origin + unit * reach);

    struct Callback final : btCollisionWorld::RayResultCallback {
        std::uint32_t mask = 0;
        bool triggers = false;
        ColliderRecord* best = nullptr;
        btVector3 normal{0, 0, 0};

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Record* r = recordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            if (!r || !r->alive) return false;
            // Nothing on the queried layers: no narrow phase (the sphere often spans the whole scene).
            if ((r->group & mask) == 0) return false;
            return r->kind == Record::Kind::Body || triggers;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
            Record* r = recordOf(result.m_collisionObject);
            // Returning the unchanged fraction means "no hit here". The ray then goes on, so a
            // collider that the query must not report does not hide one behind it.
            if (!r || result.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
            ColliderRecord* c = nullptr;
            // A trigger's record is the collider itself. A body's record needs the child index,
            // which Bullet passes in m_triangleIndex for compounds; without shape info, -1 leaves
            // the choice to colliderAt().
            if (r->kind == Record::Kind::Trigger) {
                c = static_cast<ColliderRecord*>(r);
            } else {
                int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
                c = colliderAt(*static_cast<BodyRecord*>(r), child);
            }
            if (!c || !queryable(*c, mask, triggers)) return m_closestHitFraction;
            m_closestHitFraction = result.m_hitFraction;
            m_collisionObject = result.m_collisionObject;
            best = c;
            // Bullet may give the normal in the object's own space, which the object's rotation
            // turns into world space.
            normal = normalInWorldSpace
                         ? result.m_hitNormalLocal
                         : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
            return result.m_hitFraction;
        }
    } callback;
    callback.mask = layerMask;
    callback.triggers = hitTriggers;
    dynamics.rayTest(from, to, callback);
    if (!callback.best) return false;

    ColliderRecord& c = *callback.best;
    hit.object = c.object;
    hit.collider = c.component;
    // Stays null when the owning body has no RigidBody component behind it.
    hit.rigidBody = c.owner && c.owner->alive ? c.owner->component : nullptr;
    // The fraction runs from 0 to 1 along the shortened ray: 0.2 of a reach of 50 is a distance of
    // 10.
    hit.distance = callback.m_closestHitFraction * reach;
    hit.point = origin + unit * hit.distance;
    hit.normal = toVec(callback.normal).normalized();
    return true;
}

} // namespace platform::physics_detail

// The Bullet side of the physics world. Private to platform/physics: only this folder's sources include it.
#pragma once

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <compare>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/physics_world.hpp"

namespace platform::physics_detail {

struct Simulation;
struct ColliderRecord;

// Contacts count while their closest points are at most this far apart.
constexpr float kTouchDistance = 0.01f;
// Shapes thinner than this (a zero scale) are left out of the simulation.
constexpr float kMinExtent = 1e-4f;
constexpr float kMinMass = 1e-6f;

// What the user pointer of every collision object of ours leads to.
// Changes whenever an object's world pose may have: a change of any local pose along its chain (their versions only
// grow), or another chain.
struct PoseStamp {
    std::uint64_t versions = ~std::uint64_t{0};
    std::uintptr_t chain = 0;
    bool operator==(const PoseStamp&) const = default;
};

struct Record {
    enum class Kind : std::uint8_t { Body, Trigger };

    Record(Kind kind_, Simulation& simulation_, std::uint64_t id_) : kind(kind_), simulation(&simulation_), id(id_) {}
    virtual ~Record() = default;

    Kind kind;
    Simulation* simulation;
    // Unique for the life of the simulation: pairs are tracked by it, never by address.
    std::uint64_t id;
    // False once its component left; it leaves the simulation at the next structural update.
    bool alive = true;
    // Its collision object must be taken out and put back (shape, flags or filter changed).
    bool rebuild = true;
    bool inWorld = false;
    // One bit per layer its colliders are on, and the layers those touch.
    std::uint32_t group = 0;
    std::uint32_t mask = 0;
};

// The measured shape of a collider: what a Bullet shape is made from.
struct ShapeSize {
    Collider::Shape shape = Collider::Shape::Box;
    int axis = 1;
    // Box and cylinder: half extents. Sphere: radius in x. Capsule: radius in x, length between the caps in y.
    Vec3 extents{};
    bool empty = true;
    bool operator==(const ShapeSize&) const = default;
};

// A simulated btRigidBody: a RigidBody's, or the kinematic stand-in for the body-less colliders of one object.
struct BodyRecord final : Record {
    BodyRecord(Simulation& s, std::uint64_t id_) : Record(Kind::Body, s, id_) {}

    bool dynamic() const { return component && !kinematic; }

    RigidBody* component = nullptr; // nullptr for a stand-in
    SceneObject* object = nullptr;  // its pose is the body's frame; it receives the contacts
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> colliders;   // solid colliders that make up the body
    ColliderRecord* directCollider = nullptr; // the body uses this collider's shape alone (no compound)
    bool kinematic = false;
    float mass = 1.0f;
    Constraints constraints = Constraints::None;
    btVector3 linearFactor{1, 1, 1};
    btVector3 angularFactor{1, 1, 1};
    // The object's pose as last written to or read from it: a different pose was set by code.
    Vec3 lastPosition{};
    Quat lastRotation{};
    // The object's lossy scale this step.
    Vec3 scale = Vec3::one();
    // Moved by movePosition/moveRotation this step: the pose goes back into the transform even when kinematic.
    bool writeBack = false;
    // The object's pose stamp when its pose was last read: the same stamp, the same pose.
    PoseStamp poseStamp;
    // A stand-in is a static body until its object is seen to move; from then on it is a kinematic one.
    bool moves = false;
    // A stand-in's lone collider off the object's origin: the shape's pose in the object's frame (the body sits
    // there, so that it needs no compound of one child).
    btTransform shapeOffset = btTransform::getIdentity();
    // Static bodies cost nothing per step: Bullet neither saves their state nor updates their bounds.
    bool isStatic() const { return !component && !moves; }
};

struct ColliderRecord final : Record {
    ColliderRecord(Simulation& s, std::uint64_t id_) : Record(Kind::Trigger, s, id_) {}

    Collider* component = nullptr;
    SceneObject* object = nullptr;
    // Solid: the body it is part of (a RigidBody's or its object's stand-in). Trigger: the body it rides on, if any.
    BodyRecord* owner = nullptr;
    std::unique_ptr<btCollisionShape> shape; // nullptr while degenerate
    ShapeSize size;
    bool measured = false;
    // Pose relative to the owner's frame (solid colliders).
    Vec3 localPosition{};
    Quat localRotation{};
    int childIndex = -1;
    std::unique_ptr<btGhostObject> ghost; // triggers
    // The pose last given to the ghost, and the object's pose stamp and the collider's centre it was made from: a
    // trigger that stays put is not moved again.
    btTransform ghostPose = btTransform::getIdentity();
    PoseStamp ghostStamp;
    Vec3 ghostCentre{};
    bool trigger = false;
    int layer = 0;
    float friction = 0.4f;
    float bounciness = 0.0f;
    // Identity of the parent chain when the owner was found: a re-parented collider looks again.
    std::uintptr_t chain = 0;
};

struct PairKey {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    auto operator<=>(const PairKey&) const = default;
};

struct OverlapFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// The member functions live by idea: simulation.cpp (set-up, layers and pair filter, the step), bodies.cpp
// (registration and structure), shapes.cpp, motion.cpp (poses, forces, velocities), contacts.cpp, queries.cpp.
struct Simulation {
    explicit Simulation(World& world);
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // Registration, from the components' show and hide hooks.
    void addBody(RigidBody& component);
    void removeBody(RigidBody& component);
    void addCollider(Collider& component);
    void removeCollider(Collider& component);
    // Registers what was already shown before the simulation existed.
    void adoptShown(SceneObject& object);

    void step(float dt);
    // Applies registrations, removals and shape changes; deferred while callbacks run.
    void sync();
    void layerChanged(SceneObject& object);
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    std::vector<Collider*> overlapSphere(Vec3 centre, float radius, std::uint32_t layerMask, bool includeTriggers);
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, bool hitTriggers,
                 RaycastHit& hit);

    static bool pairAllowed(const Record& a, const Record& b);
    static ColliderRecord* colliderOfShape(const btCollisionShape* shape);
    static ColliderRecord* colliderAt(const BodyRecord& body, int childIndex);

    // Reached by the components.
    static Vec3 bodyVelocity(const RigidBody& component);
    static void setBodyVelocity(RigidBody& component, Vec3 velocity);
    static Vec3 bodyAngularVelocity(const RigidBody& component);
    static void setBodyAngularVelocity(RigidBody& component, Vec3 velocity);
    static void addVelocityChange(RigidBody& component, Vec3 change);
    static RigidBody* attachedBody(const Collider& component);

    World& world;
    OverlapFilter filter;
    btGhostPairCallback ghostPairs;
    // Contact and algorithm pools sized for a board of a few dozen bodies (Bullet's default of 4096 each costs
    // about 4 MB); past them Bullet allocates on demand.
    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    btDefaultCollisionConfiguration configuration{poolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};

    std::array<std::uint32_t, 32> layerMasks{};
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::unordered_map<const SceneObject*, BodyRecord*> standIns;
    bool delivering = false;
    bool structureDirty = false;
    bool topologyDirty = false;
    std::uint64_t nextId = 1;

    // Pairs touching after the last step, sorted.
    std::vector<PairKey> touching;
    struct Inside {
        PairKey key;
        ColliderRecord* trigger;
        ColliderRecord* other;
    };
    // Trigger pairs overlapping after the last step, sorted by key.
    std::vector<Inside> inside;

    // One touching pair of bodies this step, a before b by id.
    struct ContactEvent {
        PairKey key;
        BodyRecord* a = nullptr;
        BodyRecord* b = nullptr;
        ColliderRecord* colliderA = nullptr;
        ColliderRecord* colliderB = nullptr;
        Vec3 point;
        Vec3 normal;           // from b towards a
        Vec3 relativeVelocity; // a's minus b's
        float separation = 0;
        bool begin = false;
    };
    struct TriggerEvent {
        enum class Phase { Enter, Stay, Leave };
        ColliderRecord* trigger = nullptr;
        ColliderRecord* other = nullptr;
        SceneObject* carrier = nullptr; // the other side's body object (its own object without a body)
        Phase phase = Phase::Enter;
    };

private:
    void retireDestroying();
    void killBody(BodyRecord& body);
    void killCollider(ColliderRecord& collider);
    void resolveOwners();
    BodyRecord* nearestBody(const SceneObject& object) const;
    BodyRecord& standInFor(SceneObject& object);
    void detachSolid(ColliderRecord& collider);
    void takeOut(BodyRecord& body);
    void takeOut(ColliderRecord& trigger);
    void measure(ColliderRecord& collider, Vec3 scale);
    void placeLocally(ColliderRecord& collider);
    void rebuildBody(BodyRecord& body);
    void rebuildTrigger(ColliderRecord& collider);
    void applyBodySettings(BodyRecord& body);
    btTransform triggerPose(const ColliderRecord& collider) const;

    void pushPoses();
    void applyForces(float dt);
    void readBack();
    std::vector<ContactEvent> collectContacts();
    std::vector<TriggerEvent> collectTriggers();
    void deliver(const std::vector<ContactEvent>& contacts, const std::vector<TriggerEvent>& triggers, float dt);
};

} // namespace platform::physics_detail

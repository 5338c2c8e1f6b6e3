/*
 * Answers whether a board spot is free by asking the physics world for layer "Min" colliders in a
 * sphere around the marker.
 */
#include "board/Zintar_DaoJuPointItem.hpp"

#include <nlohmann/json.hpp>

#include "platform/physics/physics_world.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"

namespace zintar {

void Zintar_DaoJuPointItem::settings(SettingsVisitor& s) {
    s("radius", radius);
    s("height", height);
}

void Zintar_DaoJuPointItem::describe(nlohmann::json& node) const {
    node["CanPut"] = CanPut();
}

bool Zintar_DaoJuPointItem::CanPut() const {
    PhysicsWorld* physics = PhysicsWorld::of(world());
    auto layer = world().layers().byName("Min");
    // Without a physics world or that layer nothing can occupy the spot, so it counts as free.
    if (!physics || !layer) return true;
    Vec3 centre = transform().position();
    centre.y = height;
    for (Collider* collider : physics->overlapSphere(centre, radius, 1u << *layer, false)) {
        bool going = false;
        // The collider may sit on a child of the piece being destroyed, so its ancestors are
        // checked too.
        for (const SceneObject* o = &collider->object(); o && !going; o = o->parent()) going = o->isDestroying();
        if (!going) return false;
    }
    return true;
}

} // namespace zintar

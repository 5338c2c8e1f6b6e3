// What the bare Bullet worlds of the benchmarks do after each step, as the engine's physics does: read the bodies'
// poses back and walk the contacts.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

// Copies each body's pose into `poses` (same order) and returns how many pairs touch (a contact within 0.01).
inline int readBackStep(const std::vector<std::unique_ptr<btRigidBody>>& bodies, std::vector<btTransform>& poses,
                        btCollisionDispatcher& dispatcher) {
    for (std::size_t i = 0; i < bodies.size(); ++i) poses[i] = bodies[i]->getWorldTransform();
    int touching = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            if (m->getContactPoint(j).getDistance() <= 0.01f) {
                ++touching;
                break;
            }
        }
    }
    return touching;
}

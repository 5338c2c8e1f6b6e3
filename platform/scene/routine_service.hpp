// How scene objects start and stop their routines without the scene depending on the routine scheduler.
#pragma once

#include <cstdint>

namespace platform {

class Routine;
class SceneObject;

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// Implemented by the routine scheduler, which registers itself as the world's RoutineService.
class RoutineService {
public:
    virtual ~RoutineService() = default;
    virtual RoutineHandle start(SceneObject& owner, Routine&& routine) = 0;
    virtual void stop(RoutineHandle handle) = 0;
    virtual void stopAll(SceneObject& owner) = 0;
};

} // namespace platform

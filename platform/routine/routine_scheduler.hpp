// Runs the routines of a world once a frame and ends them with their objects.
#pragma once

#include <memory>
#include <vector>

#include "platform/routine/routine.hpp"
#include "platform/scene/world.hpp"

namespace platform {

class RoutineScheduler final : public ObjectListener, public RoutineService {
public:
    explicit RoutineScheduler(World& world);
    ~RoutineScheduler() override;

    // Runs the routine up to its first wait at once, then once a frame in `runFrame`.
    RoutineHandle start(SceneObject& owner, Routine&& routine) override;
    void stop(RoutineHandle handle) override;
    void stopAll(SceneObject& owner) override;
    bool isRunning(RoutineHandle handle) const;
    // The routine phase of the frame loop.
    void runFrame();
    std::size_t runningCount() const;

    // The scheduler of the world that objects start their routines on.
    static RoutineScheduler* of(const World& world);

    void onObjectHidden(SceneObject& object) override { stopAll(object); }
    void onObjectDestroyed(SceneObject& object) override { stopAll(object); }

private:
    struct Entry {
        std::uint64_t id;
        Ref<SceneObject> owner;
        SceneObject* ownerAddress;
        Routine::Handle root;
        bool stopped = false;
    };
    // Resumes the innermost routine of an entry while it is ready; false when the entry has ended.
    bool step(Entry& entry);
    void finish(Entry& entry);
    void compact();

    World& world_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    int runningDepth_ = 0;
};

} // namespace platform

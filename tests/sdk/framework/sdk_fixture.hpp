// A world bound to the SDK, with a store in memory and a frame step, for the SDK framework's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/memory_store.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace sdk_test {

class SdkWorldTest : public ::testing::Test {
protected:
    SdkWorldTest() { world_.setService<platform::KeyValueStore>(&store_); }

    // One frame of `dt` seconds: starts, frame hooks, late hooks, destroys.
    void frame(float dt = 1.0f / 60.0f) {
        world_.clock().advance(dt);
        world_.runStarts();
        world_.runFrameHooks();
        world_.runLateFrameHooks();
        world_.processDestroys();
    }

    static std::vector<std::string> linesAtLeast(platform::log::Level level) {
        std::vector<std::string> lines;
        for (const auto& line : platform::log::recent(64))
            if (line.level >= level) lines.push_back(line.text);
        return lines;
    }

    platform::MemoryStore store_;
    // Before the world, so that the SDK's statics are reset after its objects are gone.
    pomeru::SdkBinding sdk_{world_};
    platform::World world_;
};

// Writes the name of every event it hears into one journal.
struct EventJournal {
    std::vector<std::string> heard;
};

} // namespace sdk_test

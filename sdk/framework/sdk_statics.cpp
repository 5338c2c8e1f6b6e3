/*
 * Holds one world pointer and one list of reset functions for the whole process. A binding clears
 * the old state and then sets the pointer; its destructor clears again only if its world is still
 * the bound one.
 */
#include "sdk/framework/sdk_statics.hpp"

#include <algorithm>
#include <vector>

#include "platform/core/log.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"

namespace pomeru {
namespace {

platform::World* boundWorld = nullptr;

std::vector<void (*)()>& resets() {
    static std::vector<void (*)()> functions;
    return functions;
}

} // namespace

platform::World* sdkWorld() {
    return boundWorld;
}

void registerStaticReset(void (*reset)()) {
    auto& all = resets();
    if (std::find(all.begin(), all.end(), reset) == all.end()) all.push_back(reset);
}

// The list is not emptied, so a function once registered runs at each later reset too. The pointer
// is cleared last, so resets can still reach the old world.
void resetSdkStatics() {
    // A copy: a reset may make (and so register) state of its own.
    const std::vector<void (*)()> all = resets();
    for (void (*reset)() : all) reset();
    PomeruSDK_GlobalValue::Reset();
    PomeruSDK_ConfigData::Reset();
    boundWorld = nullptr;
}

SdkBinding::SdkBinding(platform::World& world) : world_(world) {
    if (boundWorld && boundWorld != &world)
        platform::log::warn("SDK: bound to a new world while another is still bound; the old one's state is dropped");
    // Must come before the assignment, since the reset sets boundWorld to nullptr.
    resetSdkStatics();
    boundWorld = &world;
}

SdkBinding::~SdkBinding() {
    if (boundWorld == &world_) resetSdkStatics();
}

} // namespace pomeru

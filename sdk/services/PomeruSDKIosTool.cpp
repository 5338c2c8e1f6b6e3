/*
 * Turns an entry point's name into a call: the name is looked up once, the result is kept in a
 * map, and it is then run, or warned about if empty. Lookup and map share one state object, which
 * the reset of the SDK's statics puts back to its start values.
 */
#include "sdk/services/PomeruSDKIosTool.hpp"

#include <map>
#include <string>

#include "platform/core/log.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace pomeru {
namespace {

// The platform's own lookup: this build links no native library.
std::function<void()> platformLookup(std::string_view) {
    return {};
}

struct IosState {
    PomeruSDKIosTool::Lookup lookup = platformLookup;
    std::map<std::string, std::function<void()>, std::less<>> found;
};

IosState& state() {
    static IosState s;
    return s;
}

void resetState() {
    state() = IosState{};
}

} // namespace

void PomeruSDKIosTool::setLookup(Lookup lookup) {
    registerStaticReset(&resetState);
    state().lookup = lookup ? std::move(lookup) : Lookup(platformLookup);
    state().found.clear();
}

void PomeruSDKIosTool::call(std::string_view entryPoint) {
    registerStaticReset(&resetState);
    IosState& s = state();
    auto it = s.found.find(entryPoint);
    // An empty result is kept too, so a missing entry point is not looked up again until setLookup
    // or a reset clears the map.
    if (it == s.found.end()) it = s.found.emplace(std::string(entryPoint), s.lookup(entryPoint)).first;
    if (!it->second) {
        platform::log::warn("{}: no native entry point '{}'", kLibraryName, entryPoint);
        return;
    }
    it->second();
}

} // namespace pomeru

// The desktop host's settings file, then the host answering the getters for every key it read.
#include "fuzz_support.hpp"
#include "platform/core/json_input.hpp"
#include "platform/host/desktop_host.hpp"

using platform::HostKind;
using platform::HostValue;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::JsonParse parse = platform::parseJson(fuzz::text(data, size), platform::kFileJsonLimits);
    // Text that does not parse is passed on as null, so the host is still built and the calls
    // after the loop still run.
    platform::DesktopHost host(platform::DesktopHostSettings::fromJson(parse ? &parse.value : nullptr));
    // Each key is asked for as text, integer and boolean whatever its value is, which takes the
    // getters through mismatched types too.
    for (const auto& [key, value] : host.settings().config) {
        host.call("getStringValue", {HostValue(key)}, HostKind::String);
        host.call("getValue2", {HostValue(key)}, HostKind::Int);
        host.call("getBooleanValue", {HostValue(key)}, HostKind::Bool);
    }
    // Comes before the update and the close, so that both run after an ad has been requested.
    host.call("callPay", {HostValue(platform::kActionAdWatch)}, HostKind::Void);
    host.update(1, 1.0f);
    (void)host.secondsLeft();
    host.closeVideo();
    return 0;
}

// The service's answer to the login request, read and applied to a fresh adapter: nothing may crash, and a refused
// answer changes none of the adapter's switches.
#include "fuzz_support.hpp"
#include "sdk/services/PomeruSDKBase.hpp"
#include "sdk/services/PomeruSDK_OnlineData.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::text(data, size));
    pomeru::PomeruSDKBase adapter;
    adapter.isbn = "kept";
    if (!pomeru::PomeruSDK_ApplyOnlineData(false, text, adapter) && adapter.isbn != "kept") __builtin_trap();
    return 0;
}

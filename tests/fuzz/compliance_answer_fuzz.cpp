// The verification answers and the identity number check: nothing may crash, a status is only read from an integer,
// and a number that passes is plain ASCII digits (the last may be x or X) of length 15 or 18.
#include "fuzz_support.hpp"
#include "sdk/services/PomeruSDK_ComplianceTools.hpp"
#include "sdk/services/PomeruSDK_verified.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::text(data, size));
    (void)pomeru::compliance::authenticationStatus(text);
    if (pomeru::PomeruSDK_verified::CheckIDCard(text)) {
        if (text.size() != 15 && text.size() != 18) __builtin_trap();
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            const bool digit = c >= '0' && c <= '9';
            if (!digit && !(i == 17 && (c == 'x' || c == 'X'))) __builtin_trap();
        }
    }
    return 0;
}

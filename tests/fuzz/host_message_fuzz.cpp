// A text from the host application, read for its code, flag and action id and described for the log.
#include "fuzz_support.hpp"
#include "platform/host/host_message.hpp"
#include "platform/host/host_text.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    (void)platform::parseHostAnswer(text);
    // A log line never carries the text itself.
    if (platform::describeHostText(text).size() > 80) __builtin_trap();
    return 0;
}

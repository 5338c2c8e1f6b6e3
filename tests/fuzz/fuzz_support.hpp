// What every fuzz target shares: its entry points, quiet logs and the input as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fuzz {

// Lines go to the ring of recent lines only: printing each input's errors would slow the fuzzer to a crawl.
inline void quietLogs() {
    platform::log::Options options;
    options.toStderr = false;
    platform::log::configure(options);
}

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace fuzz

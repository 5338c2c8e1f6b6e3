// The wall clock the SDK's services read: the device's (which tests and the driver can pin), else the system's.
#pragma once

#include <cstdint>

namespace pomeru {

// Unix milliseconds.
std::int64_t sdkNowMilliseconds();

} // namespace pomeru

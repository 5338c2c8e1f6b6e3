// The error the framework raises for a usage error (an event of another kind): it ends the operation, nothing changes.
#pragma once

#include <stdexcept>
#include <string>

namespace pomeru {

struct PomeruSDK_UsageError : std::logic_error {
    explicit PomeruSDK_UsageError(const std::string& what) : std::logic_error(what) {}
};

} // namespace pomeru

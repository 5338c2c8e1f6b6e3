// The shape of a resource path: relative, inside the asset folders.
#pragma once

#include <string_view>

namespace platform {

// Whether `resourcePath` is a well-formed path inside the asset folders (not empty, no "..", not absolute).
bool isSafeResourcePath(std::string_view resourcePath);

} // namespace platform

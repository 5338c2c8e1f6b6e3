// The deployment settings file: PomeruSDK_ConfigData's fields read by name.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {
class Resources;
}

namespace pomeru {

// The resource the shipped settings live in ("assets/PomeruSDK/Config/deployment.json").
inline constexpr std::string_view kDeploymentResource = "PomeruSDK/Config/deployment";

// Sets each field the object names; a value of the wrong kind, an unknown name or a file that is no object gives an
// error line naming `source` and the field, and keeps the field's value. False when anything was refused.
bool applyDeployment(const nlohmann::json* settings, std::string_view source);

// Refuses a service or document base URL that is not https or http to this machine (an error line; it becomes
// empty) and drops a trailing "/". False when one was refused.
bool checkBaseUrls(std::string_view source);

// Reads `file` when given, else the shipped resource; a missing or malformed file keeps every default.
bool loadDeployment(platform::Resources& resources, const std::optional<std::filesystem::path>& file);

} // namespace pomeru

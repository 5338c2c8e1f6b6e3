// The SDK's driver command "sdk PART ...": the framework answers "toast", the SDK's other libraries add their parts.
#pragma once

#include <string>

#include "platform/scene/driver_command.hpp"
#include "platform/scene/engine_system.hpp"

namespace pomeru {

// sdk toast show TEXT: a toast with the rest of the line, then one frame; answers the toast's path.
// sdk toast hide: closes every toast at once (HideAllToast), then one frame.
// Other parts, as added with addSdkCommandPart.
class SdkCommands final : public platform::EngineSystem {
public:
    int order() const override { return platform::system_order::kExtra; }
    const char* systemName() const override { return "SdkCommands"; }
    void addDriverCommands(platform::DriverCommands& commands) override;
};

// Adds (or replaces) the part `part` of the "sdk" command; kept until the SDK's statics are reset.
void addSdkCommandPart(std::string part, platform::DriverCommand command);

} // namespace pomeru

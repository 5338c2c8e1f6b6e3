// The SDK framework's driver commands.
#pragma once

#include "platform/scene/engine_system.hpp"

namespace pomeru {

// sdk toast show TEXT: a toast with the rest of the line, then one frame; answers the toast's path.
// sdk toast hide: closes every toast at once (HideAllToast), then one frame.
class SdkCommands final : public platform::EngineSystem {
public:
    int order() const override { return platform::system_order::kExtra; }
    const char* systemName() const override { return "SdkCommands"; }
    void addDriverCommands(platform::DriverCommands& commands) override;
};

} // namespace pomeru

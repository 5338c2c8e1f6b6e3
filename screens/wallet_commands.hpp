// The wallet's driver commands.
#pragma once

#include "platform/scene/engine_system.hpp"

namespace zintar {

// wallet add N, wallet sub N: AddGoldCount or SubGoldCount with N as given (negative too), then one frame;
// {"paid":B,"gold":G}. wallet fly N: a coin burst from "Canvas/BG" to the coin icon whose callback pays N, then one
// frame; {"gold":G} as it stands then.
class WalletCommands final : public platform::EngineSystem {
public:
    int order() const override { return platform::system_order::kExtra; }
    const char* systemName() const override { return "WalletCommands"; }
    void addDriverCommands(platform::DriverCommands& commands) override;
};

} // namespace zintar

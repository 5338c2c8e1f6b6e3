// One-line shortcuts to the SDK's toasts, busy overlay and coin animation on the persistent SDK canvas object.
#pragma once

#include <string_view>

#include "sdk/framework/PomeruSDK_CoinAni.hpp"

namespace pomeru {

class PomeruSDK_ShowToastBase;

struct PomeruSDK_CommonSimpleTool {
    // The toast that shows `des`; none when it cannot be shown.
    static PomeruSDK_ShowToastBase* ShowToast(std::string_view des);
    static void HideAllToast();
    // The busy overlay (PomeruSDK_Loading).
    static void ShowLoading();
    static void HideLoading();
    // A burst of coins; without the SDK canvas object its callback still runs (at once).
    static void ShowCoinAni(const PomeruSDK_CoinAniNodeData& coinData);
};

} // namespace pomeru

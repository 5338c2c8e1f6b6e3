/*
 * Stateless forwarding: each call looks up the singleton that owns the effect and passes the
 * request on. Without an instance, a toast or overlay request is dropped, while a coin request
 * still reports completion to its caller.
 */
#include "sdk/framework/PomeruSDK_CommonSimpleTool.hpp"

#include "sdk/framework/PomeruSDK_Loading.hpp"
#include "sdk/framework/PomeruSDK_ShowToast.hpp"

namespace pomeru {

PomeruSDK_ShowToastBase* PomeruSDK_CommonSimpleTool::ShowToast(std::string_view des) {
    PomeruSDK_ShowToastMgr* manager = PomeruSDK_ShowToastMgr::GetInstance();
    return manager ? manager->showToast(des) : nullptr;
}

void PomeruSDK_CommonSimpleTool::HideAllToast() {
    if (PomeruSDK_ShowToastMgr* manager = PomeruSDK_ShowToastMgr::GetInstance()) manager->HideAllToast();
}

void PomeruSDK_CommonSimpleTool::ShowCoinAni(const PomeruSDK_CoinAniNodeData& coinData) {
    if (PomeruSDK_CoinAniNode* node = PomeruSDK_CoinAniNode::GetInstance()) {
        node->showAni(coinData);
    } else if (coinData.callback) {
        // Whatever the caller put in the callback would never run if this branch were left out,
        // because no node exists to call it later.
        coinData.callback();
    }
}

void PomeruSDK_CommonSimpleTool::ShowLoading() {
    if (PomeruSDK_Loading* loading = PomeruSDK_Loading::GetInstance()) loading->showLoading();
}

void PomeruSDK_CommonSimpleTool::HideLoading() {
    if (PomeruSDK_Loading* loading = PomeruSDK_Loading::GetInstance()) loading->hideLoading();
}

} // namespace pomeru

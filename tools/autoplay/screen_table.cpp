#include "tools/autoplay/screen_table.hpp"

namespace zintar::autoplay {

namespace {

ScreenChoice press(std::vector<std::string> controls, int weight = 1) {
    return {std::move(controls), weight, Cost::Free, 0, {}};
}
ScreenChoice video(std::vector<std::string> controls, int weight, std::string counts = {}) {
    return {std::move(controls), weight, Cost::Video, 0, std::move(counts)};
}
// `coins` 0: a price the bot does not know; it pays only with a reserve in hand.
ScreenChoice pay(std::vector<std::string> controls, int weight, int coins, std::string counts = {}) {
    return {std::move(controls), weight, Cost::Coins, coins, std::move(counts)};
}

} // namespace

// Rows for screens still on their way name the controls they are to have; until a control is there the bot waits.
const std::vector<ScreenRule>& screenTable() {
    static const std::vector<ScreenRule> table = {
        // The desktop host's stand-in adverts, over everything: an interstitial is closed, a video watched to the end.
        {"DesktopHostOverlay/Interstitial", {press({"Close"})}},
        {"DesktopHostOverlay/Video", {}},
        // Game over: give up most of the time, revive for coins when the wallet holds them, or for a video.
        {"Canvas/BG/GameOverPanel/BG",
         {press({"CloseButton"}, 3), pay({"CoinAgainButton"}, 1, 500, "revives"),
          video({"ADAgainButton"}, 1, "revives")}},
        // The coin reward after a level clear: its OK button once the coins have arrived.
        {"Canvas/BG/JiangLiPanel", {press({"OkButton", "okButton", "OKButton"})}},
        // The level clear: the plain amount mostly, the video's multiplied amount now and then.
        {"Canvas/BG/TongGuangPanel", {press({"GetCoinButton"}, 4), video({"ADGetCoinButton"}, 1, "levelClearVideos")}},
        // A chest's reward (and the level-up chest): plain or doubled by a video.
        {"Canvas/BG/RewardPanel",
         {press({"GetButton", "getButton"}, 3), video({"ADGetButton", "adGetButton"}, 1, "chestVideos")}},
        // The player-level screens: the level's coins, then the offers of a block model or a chest for a video,
        // mostly declined.
        {"Canvas/BG/UpgradePanel", {press({"getButton", "GetButton"})}},
        {"Canvas/BG/UpgradeModelPanel", {press({"NoButton"}, 3), video({"GetButton"}, 1, "offerVideos")}},
        {"Canvas/BG/UpgradeBaoXiangPanel", {press({"NoButton"}, 3), video({"GetButton"}, 1, "offerVideos")}},
        // The daily check-in (it has no close of its own): today's reward, or twice it for a video.
        {"Canvas/BG/CheckinPanel", {press({"GetButton"}, 3), video({"ADGetButton"}, 1)}},
        // The skin hint, and the skin screen it opens: now and then a skin bought with a reserve in hand and put in
        // use from its pop-up, else closed as it is.
        {"Canvas/BG/SkinGuidance", {press({"CloseButton", "SkinGuidance"})}},
        {"Canvas/BG/SkinPopPanel", {press({"GetButton"}, 1), press({"NoButton"}, 1)}},
        {"Canvas/BG/SkinPanel", {press({"CloseButton"}, 3), pay({"UnlockButton"}, 1, 0)}},
        // The prop shop's buy panel (opened by pressing a prop that is not owned): one for coins when the wallet
        // holds them, else one for a video, else close.
        {"Canvas/BG/DaoJu/DaoJuBuyPanel",
         {pay({"buy1", "Buy1", "Buy1Button"}, 2, 0), video({"buyAD1", "BuyAD1", "BuyAD1Button"}, 1),
          press({"CloseButton", "closeButton"})}},
        {"Canvas/BG/ShopPanel", {press({"CloseButton"})}},
        // The target announcement: start the level.
        {"Canvas/BG/TargetPanel", {press({"ConfirmButton"})}},
    };
    return table;
}

} // namespace zintar::autoplay

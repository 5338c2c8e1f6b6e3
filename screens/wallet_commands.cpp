/*
 * Lets a driver change or animate the wallet from a text command. The command checks its words and
 * the scene, acts on the current Zintar_CoinPanel, runs one frame and answers in JSON with the
 * gold count after that frame. Bad input or a missing object raises a DriverError instead of an
 * answer.
 */
#include "screens/wallet_commands.hpp"

#include "platform/scene/driver_command.hpp"
#include "platform/scene/world.hpp"
#include "screens/Zintar_CoinPanel.hpp"
#include "sdk/framework/PomeruSDK_CommonSimpleTool.hpp"

namespace zintar {

namespace {

constexpr const char* kIconPath = "Canvas/BG/coinPanel/Icon";

nlohmann::json walletCommand(platform::DriverCall& call) {
    const std::string& action = call.word(1, "add, sub or fly");
    const int amount = call.intWord(2, "amount");
    Zintar_CoinPanel* wallet = Zintar_CoinPanel::Instance;
    if (!wallet) throw platform::DriverError("no wallet (Zintar_CoinPanel) in this scene");
    nlohmann::json answer;
    if (action == "add") {
        wallet->AddGoldCount(amount);
        // The amount is passed on whatever its sign, and "paid" reports only the sign: add 5 and
        // add 0 answer true, add -5 answers false.
        answer["paid"] = amount >= 0;
    } else if (action == "sub") {
        // Here the wallet itself decides, and its result becomes "paid".
        answer["paid"] = wallet->SubGoldCount(amount);
    } else if (action == "fly") {
        platform::World& world = call.world();
        platform::SceneObject* from = world.find("Canvas/BG");
        platform::SceneObject* to = world.find(kIconPath);
        if (!from || !to) throw platform::DriverError(std::string("no Canvas/BG or ") + kIconPath);
        pomeru::PomeruSDK_CommonSimpleTool::ShowCoinAni({from->transform().position(),
                                                         to->transform().position(),
                                                         [amount] {
                                                             // The wallet is looked up again when the burst calls
                                                             // back, since the one found above may be gone by
                                                             // then.
                                                             if (Zintar_CoinPanel* w = Zintar_CoinPanel::Instance)
                                                                 w->AddGoldCount(amount);
                                                         },
                                                         {}});
    } else {
        throw platform::DriverError("wallet: '" + action + "' is not add, sub or fly");
    }
    call.runFrame();
    // Read anew after the frame, which may have removed the wallet; 0 stands for no wallet.
    answer["gold"] = Zintar_CoinPanel::Instance ? Zintar_CoinPanel::Instance->GoldCount() : 0;
    return answer;
}

} // namespace

void WalletCommands::addDriverCommands(platform::DriverCommands& commands) {
    commands.add("wallet", walletCommand, {"wallet add|sub|fly AMOUNT"});
}

} // namespace zintar

// What the self-playing bot does on each screen: one row per screen, the first visible row wins.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zintar::autoplay {

// How a choice pays, so that the bot can tell whether it can afford it and journal what it spends.
enum class Cost { Free, Coins, Video };

// One way off a screen: a control found by name anywhere below the screen (the first name that is there and can
// be pressed wins, so a row can name the controls of a screen as it is today and as it will be).
struct ScreenChoice {
    std::vector<std::string> controls;
    // Relative weight among the choices that can be taken; 0 never.
    int weight = 1;
    Cost cost = Cost::Free;
    // Coins the control takes from the wallet (Cost::Coins): the bot picks it only with that many.
    int coins = 0;
    // The report's counter this choice adds one to ("revives"), or empty.
    std::string counts;
};

struct ScreenRule {
    // The screen, by scene path; the row applies while it is active in the hierarchy.
    std::string screen;
    // Empty: the screen runs by itself (an advert playing, a screen that claims on its own); the bot waits.
    std::vector<ScreenChoice> choices;
};

// The game's screens in the order the bot looks at them: adverts on top first, then the screens over the board.
const std::vector<ScreenRule>& screenTable();

} // namespace zintar::autoplay

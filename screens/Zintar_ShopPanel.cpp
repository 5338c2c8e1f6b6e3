/*
 * Hands out props and coins when a shop button is pressed. onCreate finds the buttons by name,
 * folds the coin packs away and binds the clicks; a granting click passes its amounts to the prop
 * bar or the wallet through their Instance pointers, then hides the screen. Those two panels have
 * to exist when the press comes, or an error is logged in place of the grant.
 */
#include "screens/Zintar_ShopPanel.hpp"

#include <string>

#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/button.hpp"
#include "screens/Zintar_CoinPanel.hpp"
#include "screens/Zintar_DaoJuPanel.hpp"

namespace zintar {

namespace {

// Searches the descendants by name, not by path. An absent button gives an empty Ref, which the
// click binding and showCoinPacks skip.
Ref<Button> buttonNamed(const SceneObject& root, std::string_view name) {
    SceneObject* found = root.findInDescendants(name);
    Button* button = found ? found->getComponent<Button>() : nullptr;
    if (!button) log::warn("Zintar_ShopPanel: no button '{}' under '{}'", name, root.path());
    return Ref<Button>(button);
}

void addEachProp(int count) {
    Zintar_DaoJuPanel* bar = Zintar_DaoJuPanel::Instance;
    if (!bar) {
        log::error("Zintar_ShopPanel: no prop bar; the props are not granted");
        return;
    }
    for (const Zintar_DaoJuInfo& info : kDaoJuTable) bar->AddDaoJuNum(std::string(info.name), count);
}

void addCoins(int count) {
    if (Zintar_CoinPanel* wallet = Zintar_CoinPanel::Instance) {
        wallet->AddGoldCount(count);
    } else {
        log::error("Zintar_ShopPanel: no wallet; {} coins are not granted", count);
    }
}

} // namespace

void Zintar_ShopPanel::onCreate() {
    liBaoButton01 = buttonNamed(object(), "liBaoButton01");
    liBaoButton02 = buttonNamed(object(), "liBaoButton02");
    for (std::size_t i = 0; i < buyCoinButtons.size(); ++i)
        buyCoinButtons[i] = buttonNamed(object(), "buyCoinButton0" + std::to_string(i + 1));
    MoreBUtton = buttonNamed(object(), "MoreBUtton");
    CloseButton = buttonNamed(object(), "CloseButton");
    // Must follow the lookups above, since it reaches the packs through buyCoinButtons.
    showCoinPacks(false);

    Ref<Zintar_ShopPanel> self(this);
    // The click keeps a Ref and its own copy of the handler, so it does nothing once the shop is
    // gone, and each pack's handler carries its own i.
    auto on = [&self](const Ref<Button>& button, auto handler) {
        if (Button* b = button.get())
            b->onClick.add([self, handler] {
                if (Zintar_ShopPanel* shop = self.get()) handler(*shop);
            });
    };
    on(liBaoButton01, [](Zintar_ShopPanel& shop) { shop.ClickLiBao01(); });
    on(liBaoButton02, [](Zintar_ShopPanel& shop) { shop.ClickLiBao02(); });
    for (int i = 0; i < static_cast<int>(buyCoinButtons.size()); ++i)
        on(buyCoinButtons[static_cast<std::size_t>(i)], [i](Zintar_ShopPanel& shop) { shop.ClickBuyCoin(i); });
    on(MoreBUtton, [](Zintar_ShopPanel& shop) { shop.ClickMore(); });
    on(CloseButton, [](Zintar_ShopPanel& shop) { shop.ClickClose(); });
}

// Switches the button's parent, not the button, so whatever else sits under that parent hides with
// it.
void Zintar_ShopPanel::showCoinPacks(bool show) {
    for (const Ref<Button>& button : buyCoinButtons) {
        if (!button) continue;
        if (SceneObject* parent = button->object().parent()) parent->setActive(show);
    }
}

void Zintar_ShopPanel::close() {
    object().setActive(false);
}

void Zintar_ShopPanel::ClickLiBao01() {
    addEachProp(4);
    close();
}

void Zintar_ShopPanel::ClickLiBao02() {
    addEachProp(2);
    addCoins(2000);
    close();
}

void Zintar_ShopPanel::ClickBuyCoin(int pack) {
    // An index outside 0 to 3 grants nothing and leaves the shop open; 2 gives 7000 coins.
    if (pack < 0 || pack >= static_cast<int>(kCoinPacks.size())) return;
    addCoins(kCoinPacks[static_cast<std::size_t>(pack)]);
    close();
}

void Zintar_ShopPanel::ClickMore() {
    if (Button* more = MoreBUtton.get()) more->object().setActive(false);
    showCoinPacks(true);
}

void Zintar_ShopPanel::ClickClose() {
    // Restores the folded state onCreate set up, so the next opening offers this button again.
    if (Button* more = MoreBUtton.get()) more->object().setActive(true);
    showCoinPacks(false);
    close();
}

} // namespace zintar

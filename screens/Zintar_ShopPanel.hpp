// The shop: two prop bundles and four coin packs, granted on press.
#pragma once

#include <array>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace platform {
class Button;
}

namespace zintar {

using namespace platform;

// On "Canvas/BG/ShopPanel", an overlay screen: "liBaoButton01" (4 of each prop), "liBaoButton02" (2 of each prop
// and 2000 coins), "buyCoinButton01" … "buyCoinButton04" (500, 3000, 7000, 37500 coins; each under a parent of its
// own, hidden until "MoreBUtton" shows them), "CloseButton". The packs are granted on press, without any charge;
// every press closes the shop. Nothing in the play scene opens it.
class Zintar_ShopPanel : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_ShopPanel";
    static constexpr std::array<int, 4> kCoinPacks{500, 3000, 7000, 37500};

    Ref<Button> liBaoButton01, liBaoButton02;
    std::array<Ref<Button>, 4> buyCoinButtons;
    Ref<Button> MoreBUtton, CloseButton;

    void onCreate() override;

    void ClickLiBao01();
    void ClickLiBao02();
    // Coin pack 0 … 3.
    void ClickBuyCoin(int pack);
    void ClickMore();
    void ClickClose();

private:
    void showCoinPacks(bool show);
    void close();
};

} // namespace zintar

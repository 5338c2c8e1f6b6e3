/*
 * Runs the level-clear screen, where a looping tween swings a pointer angle and onFrame turns that
 * angle into a multiplier for the video button's amount. onShow starts a new showing on the claim
 * guard, restarts the swing and works out the coins of the clear. Both buttons take the claim from
 * the guard, so one showing pays out once, and then meet in claim. That hides this screen, passes
 * the amount to the coin reward screen and pauses the swing until the next showing.
 */
#include "screens/Zintar_TongGuangPanel.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <string>

#include "board/Zintar_GameManager.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/world.hpp"
#include "platform/tween/tween_manager.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text.hpp"
#include "screens/Zintar_JiangLiPanel.hpp"
#include "sdk/framework/PomeruSDK_MathTool.hpp"

namespace zintar {

using namespace reward_screens;

namespace {

// The dial's sectors as drawn: the middle of each and its multiplier.
struct Sector {
    float middle;
    int multiple;
};
// These values only place and caption the labels; the multiplier itself comes from MultipleFor.
// Each middle lies halfway between two of its borders 0, 20, 70, 120, 160 and 180, as 95 does
// between 70 and 120, so a change to one place needs the same change in the other.
constexpr std::array<Sector, 5> kSectors{{{10, 3}, {45, 2}, {95, 4}, {140, 2}, {170, 3}}};
// Where the labels sit, as a share of the dial's radius.
constexpr float kLabelRadius = 0.7f;

} // namespace

void Zintar_TongGuangPanel::settings(SettingsVisitor& s) {
    s("GetCoinButton", GetCoinButton);
    s("ADGetCoinButton", ADGetCoinButton);
    s("CoinText", CoinText);
    s("ADCoinText", ADCoinText);
    s("ZhuangPoint", ZhuangPoint);
    s("LightImage", LightImage);
    s("JiangLiPanel", JiangLiPanel);
}

void Zintar_TongGuangPanel::describe(nlohmann::json& node) const {
    node["coinNum"] = coinNum;
    node["multipleNum"] = multipleNum;
    node["currentMultipleNum"] = currentMultipleNum;
    node["pointerAngle"] = zhuangAngle_;
    node["claimed"] = guard_.Claimed();
}

// The tests build on each other: the last one can ask only for 120 or less because smaller angles
// have already returned. At the borders 20 gives 2, 70 and 120 give 4, 160 gives 2 and 180 gives
// 3. An angle of -10 is read as 350, which lies below the dial, so the previous multiplier stays,
// as it does for an angle that is not finite.
int Zintar_TongGuangPanel::MultipleFor(float angle, int previous) {
    if (!std::isfinite(angle)) return previous;
    float a = std::fmod(angle, 360.0f);
    if (a < 0) a += 360.0f;
    if (a < 20.0f || (a > 160.0f && a <= 180.0f)) return 3;
    if (a < 70.0f || (a > 120.0f && a <= 160.0f)) return 2;
    if (a <= 120.0f) return 4;
    return previous;
}

int Zintar_TongGuangPanel::CoinsFor(int tongGuanNum) {
    // The bound is 50 / 10 + 1 = 6: the fifth clear gives 50 by multiplication, the sixth and
    // later ones take the cap. Comparing before multiplying keeps a very large count from
    // overflowing.
    return tongGuanNum < kMaxCoins / kCoinsPerClear + 1 ? kCoinsPerClear * tongGuanNum : kMaxCoins;
}

void Zintar_TongGuangPanel::onCreate() {
    SceneObject& self = object();
    if (!GetCoinButton) GetCoinButton = Child<Button>(self, "GetCoinButton");
    if (!ADGetCoinButton) ADGetCoinButton = Child<Button>(self, "ADGetCoinButton");
    if (!CoinText) CoinText = Child<Text>(self, "CoinText");
    if (!ADCoinText) ADCoinText = Child<Text>(self, "ADCoinText");
    if (!ZhuangPoint) ZhuangPoint = ChildObject(self, "ZhuangPoint");
    if (!LightImage) LightImage = ChildObject(self, "LightImage");
    if (!JiangLiPanel) {
        if (SceneObject* panel = world().find(kJiangLiPanelPath))
            JiangLiPanel = panel->getComponent<Zintar_JiangLiPanel>();
    }
    if (!JiangLiPanel) log::warn("Zintar_TongGuangPanel: no coin reward screen '{}'", kJiangLiPanelPath);
    // The button listeners and the tween's callbacks hold this Ref and test it on each call, so a
    // call that comes after the screen is gone does nothing.
    Ref<Zintar_TongGuangPanel> ref(this);
    if (Button* b = GetCoinButton.get())
        b->onClick.add([ref] {
            if (ref) ref->ClickGetCoin();
        });
    if (Button* b = ADGetCoinButton.get())
        b->onClick.add([ref] {
            if (ref) ref->ClickADGetCoin();
        });
    // The swing is made once and restarted at every showing; the multiplier follows the angle it sets.
    zhuangAni = tweens()
                    .to([ref] { return ref ? ref->zhuangAngle_ : 0.0f; },
                        [ref](float v) {
                            if (ref) ref->setPointerAngle(v);
                        },
                        kSwingAngle, kSwingTime)
                    .from(0.0f)
                    .ease(Ease::Linear)
                    .loops(-1, LoopType::Yoyo)
                    .autoKill(false)
                    .target(this, lifetime());
    layoutDial();
}

void Zintar_TongGuangPanel::layoutDial() {
    SceneObject* dial = object().findInDescendants("Dial");
    if (!dial) return;
    const RectLayout* frame = dial->getComponent<RectLayout>();
    // Half the frame's width is the radius, which fits a half dial drawn to its full width; 150
    // serves when the dial has no RectLayout.
    const float radius = frame ? frame->sizeDelta().x * 0.5f : 150.0f;
    // The dial's centre is the middle of its bottom edge; labels "X0".."X4" go to their sectors' middles.
    for (std::size_t i = 0; i < kSectors.size(); ++i) {
        SceneObject* label = dial->find("X" + std::to_string(i));
        if (!label) continue;
        // Angles count from the positive x axis. With a radius of 150 the labels sit 105 from the
        // centre, so "X2" at 95 degrees lands near (-9, 105).
        const float r = pomeru::PomeruSDK_MathTool::AngleToRadians(kSectors[i].middle);
        if (auto* rect = label->getComponent<RectLayout>())
            rect->setAnchoredPosition({radius * kLabelRadius * std::cos(r), radius * kLabelRadius * std::sin(r)});
        if (auto* text = label->getComponent<Text>()) text->setText("x" + std::to_string(kSectors[i].multiple));
    }
}

// The angle is stored even when there is no pointer object, since the multiplier is read from the
// field and not from the object's rotation.
void Zintar_TongGuangPanel::setPointerAngle(float degrees) {
    zhuangAngle_ = degrees;
    if (SceneObject* pointer = ZhuangPoint.get()) pointer->transform().setLocalEulerAngles({0, 0, degrees});
}

void Zintar_TongGuangPanel::onShow() {
    guard_.NewShowing();
    zhuangAni.restart();
    // The last claim paused the swing wherever it stood; this puts the pointer back at 0 at once,
    // in step with the multiplier set below.
    setPointerAngle(0);
    PlaySound("tongGuang1_Level");
    PlaySound("tongGuang2");
    // Without a game manager the clear counts as number 0 and is worth 0 coins.
    const Zintar_GameManager* manager = Zintar_GameManager::Instance;
    coinNum = CoinsFor(manager ? manager->TongGuanNum() : 0);
    SetText(CoinText, std::to_string(coinNum));
    // The pointer starts over the ends: this showing's amount at once, not the last showing's.
    multipleNum = currentMultipleNum = MultipleFor(0, 1);
    SetText(ADCoinText, std::to_string(currentMultipleNum * coinNum));
}

void Zintar_TongGuangPanel::onHide() {
    guard_.Close();
}

void Zintar_TongGuangPanel::onFrame() {
    multipleNum = MultipleFor(zhuangAngle_, multipleNum);
    // The text is rewritten only when the multiplier changes. currentMultipleNum therefore matches
    // the amount on display, which ClickADGetCoin relies on.
    if (multipleNum != currentMultipleNum) {
        currentMultipleNum = multipleNum;
        SetText(ADCoinText, std::to_string(currentMultipleNum * coinNum));
    }
    if (SceneObject* light = LightImage.get()) light->transform().rotate({0, 0, -kLightStep});
}

void Zintar_TongGuangPanel::ClickGetCoin() {
    if (!guard_.Take(guard_.Showing(), "Zintar_TongGuangPanel", "the plain claim")) return;
    claim(coinNum);
}

void Zintar_TongGuangPanel::ClickADGetCoin() {
    // Tested before the request, so that no video plays for a claim the guard would then refuse.
    if (guard_.Claimed()) {
        log::info("Zintar_TongGuangPanel: the video button after this showing's claim asks for nothing");
        return;
    }
    // The amount the player saw when pressing; the pointer swings on while the video plays.
    const int amount = currentMultipleNum * coinNum;
    // The showing is noted at the press and given to the guard with the video's success, which
    // ties the claim to the showing it was asked in rather than to whichever is open by then.
    const std::uint64_t showing = guard_.Showing();
    Ref<Zintar_TongGuangPanel> ref(this);
    RequestVideo("Zintar_TongGuangPanel", [ref, showing, amount] {
        if (!ref) return;
        if (!ref->guard_.Take(showing, "Zintar_TongGuangPanel", "a video's success")) return;
        ref->claim(amount);
    });
}

void Zintar_TongGuangPanel::claim(int amount) {
    log::info("Zintar_TongGuangPanel: {} coins claimed", amount);
    // The board stays frozen from this screen to the next.
    HideOverlay(object(), true);
    if (Zintar_JiangLiPanel* panel = JiangLiPanel.get()) {
        panel->object().setActive(true);
        panel->InitPanel(Zintar_JiangLiPanel::kTypeLevelClear, amount);
    } else {
        log::error("Zintar_TongGuangPanel: no coin reward screen; the level goes on without its {} coins", amount);
        if (Zintar_GameManager* manager = Zintar_GameManager::Instance) manager->TongGuanJiangLi();
    }
    // The swing loops without end and is not killed on completion, so it is paused here; onShow
    // restarts it.
    zhuangAni.pause();
}

} // namespace zintar

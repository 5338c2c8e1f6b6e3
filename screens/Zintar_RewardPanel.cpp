/*
 * Runs one chest opening from start to close. onShow takes the reward, hides the result and the
 * buttons, and starts the chest's animation along with timers that change its skin and, once it
 * has opened, call reveal. A click or a video's success must first win the claim from guard_; it
 * then sets getNum, and pay sends coins through a burst or props to the prop bar before closeLater
 * hides the screen. onHide shuts the guard and returns the panel to the plain chest, so
 * LevelRewardInit has to come before the showing it is meant for.
 */
#include "screens/Zintar_RewardPanel.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <string>

#include "board/Zintar_GameManager.hpp"
#include "platform/anim/skeleton_player.hpp"
#include "platform/core/log.hpp"
#include "platform/tween/object_tweens.hpp"
#include "platform/tween/tween_manager.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text.hpp"
#include "screens/Zintar_DaoJuPanel.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"

namespace zintar {

using namespace reward_screens;
using pomeru::PomeruSDKTimer;

namespace {

// Names for one kind of chest: `open` plays once and `idle` loops after it; `closedSkin` is worn
// until the light bursts, `openSkin` from then on.
struct ChestLook {
    std::string_view open, idle, closedSkin, openSkin;
};
constexpr ChestLook kBoardChest{"01_youxipanbaoxiang", "02_youxipanbaoxiang-idle", "closed", "open"};
constexpr ChestLook kLevelChest{"04_ewaijiangli-open", "05_ewaijiangli-idle2", "giftClosed", "giftOpen"};
// The opening's length when the chest has no such animation.
constexpr float kDefaultOpenTime = 1.0f;
// The reveal follows the opening by this much.
constexpr float kRevealDelay = 0.1f;
constexpr float kRevealScaleTime = 0.2f;
// The chest rocks while it is closed, then jumps open.
constexpr float kRockAngle = 9.0f;
constexpr int kRocks = 6;
constexpr float kOpenPop = 1.18f;
// Degrees the burst of light behind the open chest turns each frame.
constexpr float kEffectTurn = 0.6f;

// The big pictures of the reward names the chest can give (the prop bar's table).
bool isPropName(std::string_view name) {
    return FindDaoJuInfo(name) != nullptr;
}

void setShown(SceneObject* object, bool shown) {
    if (object) object->setActive(shown);
}

} // namespace

// Only the exact name "Coin" gets the coin picture here, while pay takes any name containing
// "Coin" as coins.
std::string Zintar_RewardPanel::BigSpriteOf(std::string_view name) {
    if (name == "Coin") return std::string(kCoinSprite);
    if (const Zintar_DaoJuInfo* prop = FindDaoJuInfo(name)) return std::string(prop->bigSprite);
    return {};
}

void Zintar_RewardPanel::settings(SettingsVisitor& s) {
    s("gold", gold);
    s("coinAnimaParent", coinAnimaParent);
    s("getButton", getButton);
    s("adGetButton", adGetButton);
    s("rewardImage", rewardImage);
    s("rewardText", rewardText);
    s("baoXiangAnima", baoXiangAnima);
    s("baoXiangEffect", baoXiangEffect);
}

void Zintar_RewardPanel::describe(nlohmann::json& node) const {
    node["rewardData"] = {{"name", rewardData.name}, {"value", rewardData.value}};
    node["getNum"] = getNum;
    node["isLevelReward"] = isLevelReward;
    node["isClick"] = isClick;
    node["showADButton"] = showADButton;
}

void Zintar_RewardPanel::onCreate() {
    ensureCreated();
}

// Both onCreate and onShow come through here, so the parts are ready whichever runs first;
// created_ keeps the click handlers from being added twice, which would run each click twice.
void Zintar_RewardPanel::ensureCreated() {
    if (created_) return;
    created_ = true;
    SceneObject& self = object();
    if (!getButton) getButton = Child<Button>(self, "GetButton");
    if (!adGetButton) adGetButton = Child<Button>(self, "ADGetButton");
    if (!rewardImage) rewardImage = Child<Image>(self, "RewardImage");
    if (!rewardText) rewardText = Child<Text>(self, "RewardText");
    if (!baoXiangAnima) baoXiangAnima = Child<SkeletonPlayer>(self, "BaoXiang");
    if (!baoXiangEffect) baoXiangEffect = ChildObject(self, "BaoXiangEffect");
    // Looked up without ChildObject's warning, because the pool falls back to the panel itself
    // when there is no such child. It must precede Build, which receives it.
    if (!coinAnimaParent) coinAnimaParent = self.findInDescendants("CoinAnimaParent");
    coins.Build(self, gold, coinAnimaParent);
    Ref<Zintar_RewardPanel> ref(this);
    if (Button* b = getButton.get())
        b->onClick.add([ref] {
            if (ref) ref->ClickGet();
        });
    if (Button* b = adGetButton.get())
        b->onClick.add([ref] {
            if (ref) ref->ClickADGet();
        });
}

void Zintar_RewardPanel::onStart() {
    // The picture bobs for as long as the screen exists.
    Image* image = rewardImage.get();
    auto* rect = image ? image->object().getComponent<RectLayout>() : nullptr;
    if (!rect) return;
    // Endless yoyo: each leg takes 0.5 s, so a full trip to the height and back lasts 1 s.
    tweens::anchorPosition(tweens(), *rect, tweens::Axis::Y, kBobHeight, kBobTime)
        .ease(Ease::Linear)
        .loops(-1, LoopType::Yoyo);
}

void Zintar_RewardPanel::setCaption() {
    Button* button = getButton.get();
    SceneObject* caption = button ? button->object().find("Text") : nullptr;
    if (Text* text = caption ? caption->getComponent<Text>() : nullptr)
        text->setText(std::string(isLevelReward ? kLevelCaption : kPlainCaption));
}

// Call it before the screen is shown: onShow picks the chest's look from the flag and onHide
// clears it. The button may not have been found yet, in which case setCaption does nothing and
// onShow sets the caption again.
void Zintar_RewardPanel::LevelRewardInit() {
    isLevelReward = true;
    showADButton = false;
    setCaption();
}

void Zintar_RewardPanel::onShow() {
    ensureCreated();
    guard_.NewShowing();
    isClick = false;
    setCaption();
    // 1.
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    // Without a game manager the chest gives 10 coins, so the screen can still be opened and
    // claimed.
    rewardData = manager ? manager->GetBaoXiangData() : Zintar_RewardData{"Coin", 10};
    SetText(rewardText, "+" + std::to_string(rewardData.value));
    const std::string picture = BigSpriteOf(rewardData.name);
    // A name without a picture leaves the image's present sprite in place.
    if (Image* image = rewardImage.get(); image && !picture.empty()) image->setSprite(picture);
    // 2.
    if (Image* image = rewardImage.get()) {
        image->object().setActive(false);
        // Scaled to nothing so that reveal can grow it to full size.
        image->object().transform().setLocalScale(Vec3::zero());
    }
    if (Text* text = rewardText.get()) text->object().setActive(false);
    if (Button* b = getButton.get()) b->object().setActive(false);
    if (Button* b = adGetButton.get()) b->object().setActive(false);
    setShown(baoXiangEffect.get(), false);
    // 3. The idle loop follows the opening as soon as it has played through.
    const ChestLook& look = isLevelReward ? kLevelChest : kBoardChest;
    float duration = kDefaultOpenTime;
    if (SkeletonPlayer* chest = baoXiangAnima.get()) {
        // On the first opening the chest's own start-up comes after this one's: it must not clear the tracks then.
        chest->initialize(false);
        chest->setSkin(look.closedSkin);
        if (auto d = chest->animationDuration(look.open)) {
            duration = *d;
        } else {
            log::warn("Zintar_RewardPanel: the chest has no animation '{}'", look.open);
        }
        chest->setAnimation(0, look.open, false);
        chest->addAnimation(0, look.idle, true, 0.0f);
        SceneObject& box = chest->object();
        TweenManager& tm = tweens();
        // A rock left from an earlier opening would fight the new one over the same box, so it is
        // killed first and the box set upright at full size.
        tm.killTarget(&box);
        box.transform().setLocalEulerAngles(Vec3::zero());
        box.transform().setLocalScale(Vec3::one());
        Sequence rock = tm.sequence();
        // Six rocks and the return to upright share the 0.7 s before the light: 0.7 / 7 = 0.1 s
        // each, so the box stands straight when it pops open.
        const float step = kEffectDelay / static_cast<float>(kRocks + 1);
        for (int i = 0; i < kRocks; ++i) {
            // Sides alternate and the swing grows: 1.5, -3, 4.5, -6, 7.5 and -9 degrees.
            const float angle = (i % 2 ? -kRockAngle : kRockAngle) * static_cast<float>(i + 1) / kRocks;
            rock.append(tweens::localRotate(tm, box, {0, 0, angle}, step).ease(Ease::InOutQuad));
        }
        // Tagging the sequence with the box is what lets killTarget above find it at the next
        // opening.
        rock.append(tweens::localRotate(tm, box, Vec3::zero(), step)).target(&box, box.lifetime());
    }
    // 4.
    Ref<Zintar_RewardPanel> ref(this);
    Ref<SkeletonPlayer> chestRef = baoXiangAnima;
    const std::string openSkin(look.openSkin);
    PomeruSDKTimer::Once(
        kEffectDelay,
        [ref, chestRef, openSkin] {
            if (!ref) return;
            setShown(ref->baoXiangEffect.get(), true);
            if (SkeletonPlayer* chest = chestRef.get()) {
                chest->setSkin(openSkin);
                SceneObject& box = chest->object();
                TweenManager& tm = ref->tweens();
                // Jumps to 1.18 times its size at once, then settles back to 1 within a quarter
                // second.
                box.transform().setLocalScale(Vec3{kOpenPop, kOpenPop, 1});
                tweens::scale(tm, box, Vec3::one(), 0.25f).ease(Ease::OutBack);
            }
        },
        &object());
    // 5.
    PlaySound("baoXiang_Open");
    // Same delay as the reveal below, so sound and picture come together: with the default length,
    // 1.0 + 0.1 = 1.1 s after the opening starts.
    PlaySoundLater(duration + kRevealDelay, "coin_UIDrop");
    // 6.
    PomeruSDKTimer::Once(
        duration + kRevealDelay,
        [ref, duration] {
            if (ref) ref->reveal(duration);
        },
        &object());
}

void Zintar_RewardPanel::reveal(float) {
    if (Image* image = rewardImage.get()) {
        image->object().setActive(true);
        tweens::scale(tweens(), image->object(), 1.0f, kRevealScaleTime).ease(Ease::Linear);
    }
    if (Text* text = rewardText.get()) text->object().setActive(true);
    if (Button* b = getButton.get()) b->object().setActive(true);
    // The plain button always returns, but the video button stays hidden for the level-up chest.
    if (Button* b = adGetButton.get()) b->object().setActive(showADButton);
}

// Closing the guard makes a video still running pay nothing when it succeeds. The level-up
// settings last for one showing, so the next opening is a plain chest unless LevelRewardInit is
// called again.
void Zintar_RewardPanel::onHide() {
    guard_.Close();
    isLevelReward = false;
    showADButton = true;
    setCaption();
    isClick = false;
}

// The turn is per frame, not per second: 0.6 degrees at 60 frames a second makes 36 degrees a
// second.
void Zintar_RewardPanel::onFrame() {
    if (SceneObject* effect = baoXiangEffect.get(); effect && effect->activeSelf())
        effect->transform().rotate({0, 0, -kEffectTurn});
}

void Zintar_RewardPanel::ClickGet() {
    if (!guard_.Take(guard_.Showing(), "Zintar_RewardPanel", "the plain claim")) return;
    isClick = true;
    getNum = rewardData.value;
    pay();
}

void Zintar_RewardPanel::ClickADGet() {
    // Spares the player a video whose success the guard would refuse anyway.
    if (isClick) {
        log::info("Zintar_RewardPanel: the video button after this opening's claim asks for nothing");
        return;
    }
    // Noted before the request, since the screen may close and reopen while the video plays. If it
    // was asked in showing 3, hiding makes the number 4 and reopening 5, so the late success asks
    // for 3 and is refused.
    const std::uint64_t showing = guard_.Showing();
    Ref<Zintar_RewardPanel> ref(this);
    RequestVideo("Zintar_RewardPanel", [ref, showing] {
        if (!ref || !ref->guard_.Take(showing, "Zintar_RewardPanel", "a video's success")) return;
        ref->isClick = true;
        // Double the plain claim: a reward of 10 pays 20.
        ref->getNum = 2 * ref->rewardData.value;
        ref->pay();
    });
}

// Expects the claim to be taken and getNum set by the caller; it does not check the guard itself.
void Zintar_RewardPanel::pay() {
    // Claimed: the buttons go, the reward is paid, the screen closes.
    if (Button* b = getButton.get()) b->object().setActive(false);
    if (Button* b = adGetButton.get()) b->object().setActive(false);
    // Copied because the coins land later, when another showing may already have replaced
    // rewardData and getNum.
    const std::string name = rewardData.name;
    const int amount = getNum;
    if (amount <= 0) {
        log::error("Zintar_RewardPanel: a reward of {} x '{}' is not paid", amount, name);
        closeLater();
        return;
    }
    // Tested before the prop table, so a name containing "Coin" is paid as coins even if a prop
    // bears it.
    if (name.find("Coin") != std::string::npos) {
        Ref<Zintar_RewardPanel> ref(this);
        coins.Burst([ref, amount] {
            // Paid when the last coin arrives, and outside the check on `ref`: the player gets the
            // coins even if the panel is gone by then. Only the closing needs the panel.
            PayCoins("chest", amount);
            if (ref) ref->closeLater();
        });
        return;
    }
    if (isPropName(name)) {
        if (Zintar_DaoJuPanel* bar = Zintar_DaoJuPanel::Instance) {
            bar->AddDaoJuNum(name, amount);
        } else {
            log::error("Zintar_RewardPanel: no prop bar for {} x '{}'", amount, name);
        }
    } else {
        log::error("Zintar_RewardPanel: the chest reward '{}' is neither coins nor a prop; nothing is paid", name);
    }
    closeLater();
}

void Zintar_RewardPanel::closeLater() {
    Ref<SceneObject> self(&object());
    PomeruSDKTimer::Once(
        kCloseDelay,
        [self] {
            if (self) self->setActive(false);
        },
        &object());
}

} // namespace zintar

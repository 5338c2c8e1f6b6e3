/*
 * Flies reward coins to the wallet icon and holds the helpers the reward screens share for paying,
 * sounds, texts and closing. A panel calls Build once its objects exist, then Burst per showing;
 * Burst only animates, and the caller's `done` is where payment is made. Zintar_ClaimGuard lets
 * one claim through per showing, and PayCoins is the step that changes the wallet and announces
 * the payment.
 */
#include "screens/Zintar_RewardCoins.hpp"

#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_MergeAndMagneticCtrl.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/world.hpp"
#include "platform/tween/object_tweens.hpp"
#include "platform/tween/tween_manager.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"
#include "screens/Zintar_CoinPanel.hpp"
#include "sdk/framework/PomeruSDK_AudioMgr.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/PomeruSDK_ResMgr.hpp"
#include "sdk/services/PomeruSDKManager.hpp"

namespace zintar {

namespace {

// The icon's pulse per arriving coin.
constexpr float kPulseScale = 1.5f;
constexpr float kPulseStep = 0.2f;

void pulse(SceneObject& gold) {
    auto* tm = gold.world().service<TweenManager>();
    if (!tm) return;
    // Coins can arrive faster than the 0.4 s pulse lasts. Dropping the running pulse restarts it
    // from the icon's present size, and the last one still ends at scale 1.
    tm->killTarget(&gold);
    // The depth stays 1: a flat scale would leave the icon's transform without an inverse.
    tm->sequence()
        .append(tweens::scale(*tm, gold, Vec3{kPulseScale, kPulseScale, 1}, kPulseStep).ease(Ease::Linear))
        .append(tweens::scale(*tm, gold, Vec3{1, 1, 1}, kPulseStep).ease(Ease::Linear))
        .target(&gold, gold.lifetime());
}

} // namespace

// `gold` and `parent` are references to the caller's own fields: empty ones are filled in, so the
// panel sees the same objects the burst uses.
void Zintar_PanelCoins::Build(SceneObject& panel, Ref<SceneObject>& gold, Ref<SceneObject>& parent) {
    panel_ = &panel;
    if (!gold) gold = panel.world().find(kWalletIconPath);
    if (!gold) log::warn("{}: no coin icon '{}' for the coins to fly to", panel.path(), kWalletIconPath);
    if (!parent) parent = &panel;
    gold_ = gold;
    parent_ = parent;
    // A repeated Build refreshes the references above but keeps the existing pool.
    if (pool) return;
    SceneObject* coin = pomeru::PomeruSDK_ResMgr::GetInstance().Load<SceneObject>(kTemplate);
    if (!coin) {
        log::error("{}: no coin template '{}'; its coins are paid without flying", panel.path(),
                   pomeru::PomeruSDK_ResMgr::FolderPath(kTemplate, false));
        return;
    }
    pool = std::make_shared<pomeru::PomeruSDK_PoolData>(coin);
    pool->Create(kPoolSize);
    // The free coins belong to the panel's scene, not beside the loader's template.
    for (const auto& member : pool->poolList)
        if (SceneObject* c = member.get()) c->setParent(parent.get(), false);
}

int Zintar_PanelCoins::Burst(std::function<void()> done) {
    SceneObject* panel = panel_.get();
    SceneObject* parent = parent_.get();
    // Coins that cannot fly must not cost the player the reward, so `done` runs right here, before
    // Burst returns. Callers need their state ready before calling.
    if (!panel || !parent || !pool || !pool->TemplateAlive()) {
        if (done) done();
        return 0;
    }
    const Vec2 screen = UiSystem::screenSizeOf(panel->world());
    // A panel shown a moment ago may not have been laid out yet; both layouts are resolved before
    // their positions are read, or the coins would start or land in the wrong place.
    UiLayout::resolve(*panel, screen);
    // Without an icon the coins fly back to the panel's own position.
    Vec3 to = panel->transform().position();
    if (SceneObject* gold = gold_.get()) {
        UiLayout::resolve(*gold, screen);
        to = gold->transform().position();
    }
    // The icon can disappear while coins are in the air, so each arrival looks it up again through
    // the Ref.
    Ref<SceneObject> goldRef = gold_;
    coinData =
        pomeru::PomeruSDK_CoinAniNodeData(panel->transform().position(), to, std::move(done), [goldRef](std::int32_t) {
            reward_screens::PlaySound("coin_UIGet");
            if (SceneObject* g = goldRef.get()) pulse(*g);
        });
    return pomeru::coin_burst::ScalToRandomPos(pool, *parent, *panel, coinData, pomeru::kPanelBurstValues);
}

// With showing_ at 3 and nothing claimed, Take(2) is refused, the first Take(3) succeeds and a
// second Take(3) is refused. A refusal changes nothing.
bool Zintar_ClaimGuard::Take(std::uint64_t showing, std::string_view panel, std::string_view what) {
    if (showing != showing_) {
        log::info("{}: {} of an earlier showing pays nothing", panel, what);
        return false;
    }
    if (claimed_) {
        log::info("{}: {} after this showing's claim (or once hidden) pays nothing", panel, what);
        return false;
    }
    claimed_ = true;
    return true;
}

namespace reward_screens {

// False means that neither the wallet was touched nor the event raised.
bool PayCoins(std::string_view source, int amount) {
    if (amount <= 0) {
        log::error("{}: a reward of {} coins is not paid", source, amount);
        return false;
    }
    Zintar_CoinPanel* wallet = Zintar_CoinPanel::Instance;
    if (!wallet) {
        log::error("{}: no wallet for the {} coins", source, amount);
        return false;
    }
    // The wallet is credited before the event, so listeners run after the coins were added.
    wallet->AddGoldCount(amount);
    pomeru::PomeruSDK_EventCenter::GetInstance().EventTrigger(kRewardCoinsPaid,
                                                              Zintar_RewardPayment{std::string(source), amount});
    return true;
}

// Without an SDK neither callback runs, so a caller must not rely on one of them arriving.
void RequestVideo(std::string_view who, std::function<void()> success, std::function<void()> fail) {
    pomeru::PomeruSDKManager* sdk = pomeru::PomeruSDKManager::GetInstance();
    if (!sdk) {
        log::warn("{}: no SDK for a rewarded video; nothing happens", who);
        return;
    }
    // An empty `fail` is replaced by a function that does nothing, so the SDK is not handed an
    // empty one.
    sdk->showRewardVideo(
        std::move(success), fail ? std::move(fail) : [] {});
}

void PlaySound(std::string_view name) {
    if (auto* audio = pomeru::PomeruSDK_AudioMgr::GetInstance()) audio->PlayAudio(name);
}

void PlaySoundLater(float delay, std::string_view name) {
    if (auto* audio = pomeru::PomeruSDK_AudioMgr::GetInstance()) audio->PlayAudioDelayTime(delay, name);
}

void SetText(Text* text, const std::string& value) {
    if (text) text->setText(value);
}

void SetText(const Ref<Text>& text, const std::string& value) {
    SetText(text.get(), value);
}

void HideOverlay(SceneObject& panel, bool keepBoardFrozen) {
    if (keepBoardFrozen) {
        // Has to precede setActive(false): the panel's own controller must know the board stays
        // frozen before the panel goes inactive.
        if (auto* ctrl = panel.getComponent<Zintar_MergeAndMagneticCtrl>()) ctrl->SetDisableState(false);
    }
    panel.setActive(false);
}

// The asking panel is skipped because it is normally still open at this point. Entries that are
// gone, inactive or being destroyed do not count, and without a manager the answer is false.
bool OtherOverlayOpen(const SceneObject& panel) {
    const Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) return false;
    for (const auto& open : manager->openPanelList) {
        const SceneObject* other = open.get();
        if (other && other != &panel && other->activeInHierarchy() && !other->isDestroying()) return true;
    }
    return false;
}

// Searches all descendants, not just direct children; callers must handle nullptr, which is only
// logged here.
SceneObject* ChildObject(SceneObject& root, std::string_view name) {
    SceneObject* found = root.findInDescendants(name);
    if (!found) log::warn("{}: no child '{}'", root.path(), name);
    return found;
}

} // namespace reward_screens

} // namespace zintar

/*
 * Runs a weighted prize wheel in which the draw comes first and the animation only shows a result
 * already decided. onCreate checks the prize table, fills in the sector labels and wires the
 * button. Spin draws a sector, works out the angle that puts it under the pointer and tweens the
 * wheel there; Landed, run on the tween's completion, pays the prize through a coin flight.
 * picked_ carries the result from Spin to Landed, and spinning_ keeps a second spin from starting
 * in between.
 */
#include "sdk/demo/PomeruSDK_DemoTurntable.hpp"

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

#include <cmath>

#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/scene/ref.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/tween/tween_manager.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "sdk/framework/PomeruSDK_AudioMgr.hpp"
#include "sdk/framework/PomeruSDK_CoinData.hpp"
#include "sdk/framework/PomeruSDK_CommonSimpleTool.hpp"
#include "sdk/framework/PomeruSDK_OtherTool.hpp"

namespace pomeru {

using namespace platform;

void PomeruSDK_DemoTurntable::settings(SettingsVisitor& s) {
    PomeruSDK_DemoSection::settings(s);
    s("prizes", prizes);
    s("weights", weights);
    s("turns", turns);
    s("spinSeconds", spinSeconds);
    s("coinTarget", coinTarget);
}

void PomeruSDK_DemoTurntable::describe(nlohmann::json& out) const {
    PomeruSDK_DemoSection::describe(out);
    out["angle"] = angle_;
    out["picked"] = picked_;
    // Worked out from the angle, not from the draw, so it can differ from picked while the wheel
    // is still turning.
    out["underPointer"] = SectorAt(angle_);
    out["prize"] = lastPrize_;
    out["spinning"] = spinning_;
    out["spins"] = spins_;
}

void PomeruSDK_DemoTurntable::onCreate() {
    // The tables are indexed up to kSectors without further checks here, in Spin and in Landed, so
    // a wrong length in either one replaces both.
    if (static_cast<int>(prizes.size()) != kSectors || static_cast<int>(weights.size()) != kSectors) {
        log::error("PomeruSDK_DemoTurntable: the wheel has {} sectors, the table {} prizes and {} weights; using the "
                   "default table",
                   kSectors, prizes.size(), weights.size());
        prizes = {10, 20, 50, 100, 200, 500};
        weights = {30, 25, 20, 12, 8, 5};
    }
    float total = 0;
    // Negative weights count as 0 in the shown chances. The default weights add up to 100, so they
    // read as 30%, 25%, 20%, 12%, 8% and 5%.
    for (float w : weights) total += std::max(w, 0.0f);
    for (int i = 0; i < kSectors; ++i) {
        const float share = total > 0 ? 100.0f * std::max(weights[static_cast<std::size_t>(i)], 0.0f) / total : 0;
        // The scene numbers its sectors from 1, the tables from 0. A missing sector is skipped and
        // the others are still labelled.
        SceneObject* sector = object().find(fmt::format("Wheel/Sector{}", i + 1));
        if (!sector) continue;
        if (SceneObject* prize = sector->find("Prize"))
            if (auto* text = prize->getComponent<platform::Text>())
                text->setText(fmt::format("+{}", prizes[static_cast<std::size_t>(i)]));
        if (SceneObject* chance = sector->find("Chance"))
            if (auto* text = chance->getComponent<platform::Text>()) text->setText(fmt::format("{:.0f}%", share));
    }
    OnButton("Buttons/Spin", [this] { Spin(); });
    SetAngle(0);
    Say("转动转盘，奖励金币飞入余额", "Spin the wheel: the prize flies into the balance");
}

int PomeruSDK_DemoTurntable::SectorAt(float angle) {
    // Sector i's centre is under the pointer at the angle −60°·i (mod 360).
    const float turned = std::fmod(-angle, 360.0f);
    // fmod keeps the sign of its dividend, so a wheel angle of 60 arrives as -60 and becomes 300,
    // which is sector 5.
    const float positive = turned < 0 ? turned + 360.0f : turned;
    // Half a sector is added to put the borders midway between centres: angle -90 gives (90 + 30)
    // / 60 = 2, sector 2. The modulo takes the last half sector back to 0: angle -340 gives 370 /
    // 60, so 6, so sector 0.
    return static_cast<int>(std::floor((positive + kSectorDegrees / 2) / kSectorDegrees)) % kSectors;
}

float PomeruSDK_DemoTurntable::StopAngle(float from, int sector, float offset, int turns) {
    const float centre = -kSectorDegrees * static_cast<float>(sector);
    // Turning clockwise lowers the angle. From 0 with sector 2 and 5 turns, the centre is -120 and
    // the limit -1800; the floor gives -5, so the wheel stops at -120 - 1800 = -1920, five turns
    // and 120 degrees on.
    const float limit = from - 360.0f * static_cast<float>(std::max(turns, 0));
    // The largest angle congruent to the sector's centre that is not above the limit.
    const float stop = centre + 360.0f * std::floor((limit - centre) / 360.0f);
    return stop + offset;
}

void PomeruSDK_DemoTurntable::Spin() {
    if (spinning_) return;
    std::vector<PomeruSDK_ChanceBase> table;
    // Each row carries its sector's index as its id, so the drawn id can be used as the sector.
    for (int i = 0; i < kSectors; ++i) table.emplace_back(i, weights[static_cast<std::size_t>(i)]);
    picked_ = PomeruSDK_OtherTool::getChanceByRateTable(table);
    // Leaves before spinning_ or the button is touched, so the next press can try again.
    if (picked_ < 0) {
        Say("奖励表没有正的权重", "The prize table has no positive weight");
        return;
    }
    // Off the sector's centre by up to a third of its width, from the same seeded source.
    const float offset = PomeruSDK_OtherTool::random().range(-kSectorDegrees / 3, kSectorDegrees / 3);
    // The wheel is turned from where it stopped, kept within one turn so the angle stays small.
    angle_ = std::fmod(angle_, 360.0f);
    // The offset is at most 20 degrees and a sector reaches 30 to each side of its centre, so the
    // stop still lies within the picked sector.
    const float stop = StopAngle(angle_, picked_, offset, turns);
    spinning_ = true;
    ++spins_;
    if (SceneObject* button = object().find("Buttons/Spin"))
        if (auto* b = button->getComponent<Button>()) b->setInteractable(false);
    Say("转动中…", "Spinning…");
    // The tween's callbacks go through a Ref and test it, so they do nothing once the component is
    // gone.
    Ref<PomeruSDK_DemoTurntable> self(this);
    tween_ = tweens()
                 .to([self] { return self ? self->angle_ : 0.0f; },
                     [self](float a) {
                         if (self) self->SetAngle(a);
                     },
                     stop, spinSeconds)
                 .ease(Ease::OutCubic)
                 .target(&object(), object().lifetime())
                 .onComplete([self] {
                     if (self) self->Landed();
                 });
}

void PomeruSDK_DemoTurntable::Landed() {
    spinning_ = false;
    if (SceneObject* button = object().find("Buttons/Spin"))
        if (auto* b = button->getComponent<Button>()) b->setInteractable(true);
    const int prize = prizes[static_cast<std::size_t>(picked_)];
    lastPrize_ = prize;
    Say(fmt::format("抽中第 {} 格：+{} 金币", picked_ + 1, prize),
        fmt::format("Sector {}: +{} coins", picked_ + 1, prize));
    SceneObject* wheel = object().find("Wheel");
    SceneObject* target = world().find(coinTarget);
    if (!wheel || !target) {
        log::warn("PomeruSDK_DemoTurntable: no wheel or coin target '{}': paying at once", coinTarget);
        // No flight means no landing callback to pay from, so the prize is added here; the return
        // keeps it from being paid again below.
        PomeruSDK_CoinData::AddCoin(prize);
        return;
    }
    // Paying is left to the callback given to the flight. The prize is captured by value because a
    // new spin can land and change lastPrize_ in the meantime.
    PomeruSDK_CommonSimpleTool::ShowCoinAni({wheel->transform().position(), target->transform().position(),
                                             [prize] { PomeruSDK_CoinData::AddCoin(prize); },
                                             [](std::int32_t) {
                                                 if (PomeruSDK_AudioMgr* audio = PomeruSDK_AudioMgr::GetInstance())
                                                     audio->PlayAudio("coin_UIGet");
                                             }});
}

void PomeruSDK_DemoTurntable::SetAngle(float angle) {
    angle_ = angle;
    if (SceneObject* wheel = object().find("Wheel")) wheel->transform().setLocalEulerAngles({0, 0, angle});
}

} // namespace pomeru

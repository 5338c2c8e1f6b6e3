/*
 * Shows an age notice chosen from the configured level. onStart turns the level into an age
 * through effectiveLevel and ageFor, puts the Chinese or English text into the body label, then
 * waits on two timers before fitting the scroll area to the laid-out text. onCreate only connects
 * the close button, which destroys the dialog, so each timer step tests its reference before using
 * it.
 */
#include "sdk/services/PomeruSDK_ageAppropriate.hpp"

#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_layout.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"

namespace pomeru {

namespace log = platform::log;

// Level 0 becomes 3 and so gives 16; level 1 gives 8. The switched-off levels -1 and 100 also end
// in the default, so a caller that cares must ask switchedOff first.
int PomeruSDK_ageAppropriate::ageFor(std::int32_t level) {
    switch (effectiveLevel(level)) {
    case 3: return 16;
    case 2: return 12;
    default: return 8;
    }
}

std::int32_t PomeruSDK_ageAppropriate::effectiveLevel(std::int32_t level) {
    return level == 0 ? 3 : level;
}

// Takes the age, not the level: 12 gives "image/ageAppropriate/age12".
std::string PomeruSDK_ageAppropriate::badgePicture(int age) {
    return "image/ageAppropriate/age" + std::to_string(age);
}

// Only {0} follows the age; the limits for 8, 16 and 18 in the text are fixed. fmt reads braces as
// placeholders, so a literal brace would have to be doubled. A change here needs the same change
// in chineseNotice.
std::string PomeruSDK_ageAppropriate::englishNotice(int age) {
    return fmt::format(
        "1. The game is simple to play, with no realistic confrontation (battle) screen and character relationship, "
        "and no plot and story background. It is suitable for users over the age of {0} and above. For minor users "
        "from the age of {0}, we advise playing under the supervision of a parent or guardian until the age of 18.\n"
        "2. The game contains no adaptation of real history or events, no persona system, no stranger social "
        "system based on pictures or voice, and no tribal function.\n"
        "3. The game has a real-name system. Verified minors are managed under the state's payment limits: no "
        "payment under the age of 8; from 8 to under 16, at most 50 yuan per payment and 200 yuan per month; from "
        "16 to under 18, at most 100 yuan per payment and 400 yuan per month.\n"
        "4. Minors may play only from 20:00 to 21:00 on Fridays, Saturdays, Sundays and legal holidays.",
        age);
}

std::string PomeruSDK_ageAppropriate::chineseNotice(int age) {
    return fmt::format(
        "1.本游戏玩法简单,不存在写实对抗(战斗)画面和人物关系,无剧情和故事背景,适用于年满{0}周岁及以上的用户,"
        "对于{0}周岁以上的未成年用户,建议在家长或监护人的监护下进行游戏,直至年满18周岁。\n"
        "2.本游戏不改编真实历史或事件,无角色扮演系统,无基于图片或语音的陌生人社交系统,无部落功能。\n"
        "3.本游戏设有实名认证系统,已认证的未成年用户按国家规定的付费限额管理:未满8周岁的用户不能付费;"
        "8周岁以上未满16周岁的用户,单次付费不超过50元,每月累计不超过200元;16周岁以上未满18周岁的用户,"
        "单次付费不超过100元,每月累计不超过400元。\n"
        "4.未成年用户仅可在周五、周六、周日和法定节假日的20时至21时进行游戏。",
        age);
}

// onCreate does not look the labels up, so they have to be set here or from outside. onStart skips
// a label that is missing.
void PomeruSDK_ageAppropriate::settings(platform::SettingsVisitor& s) {
    s("titleLabel", titleLabel);
    s("bodyLabel", bodyLabel);
}

void PomeruSDK_ageAppropriate::onCreate() {
    if (auto* close = object().find("panel/close")) {
        if (auto* button = close->getComponent<platform::Button>()) {
            platform::Ref<PomeruSDK_ageAppropriate> self(this);
            button->onClick.add([self] {
                if (self) self->closeDia();
            });
        }
    }
}

void PomeruSDK_ageAppropriate::onStart() {
    const std::int32_t level = effectiveLevel(PomeruSDK_ConfigData::pomeru_AgeAppropriate);
    const int age = ageFor(level);
    log::info("pomeru ============AgeAppropriate={}age:{}", level, age);
    // A part match, so a name such as "ChineseSimplified" counts as Chinese too.
    const bool chinese = device().systemLanguage().find("Chinese") != std::string::npos;
    if (bodyLabel) bodyLabel->setText(chinese ? chineseNotice(age) : englishNotice(age));
    // In Chinese the title keeps the text the label already has.
    if (!chinese && titleLabel) titleLabel->setText("Age Reminder");

    // The scroll area takes the body's size once the text has been laid out.
    platform::Ref<PomeruSDK_ageAppropriate> self(this);
    // The second timer starts when the first fires, so the resize comes about 0.4 seconds after
    // onStart.
    PomeruSDKTimer::Once(
        0.1f,
        [self] {
            if (!self) return;
            PomeruSDKTimer::Once(
                0.3f,
                [self] {
                    if (!self || !self->bodyLabel) return;
                    auto* body = self->bodyLabel->object().getComponent<platform::RectLayout>();
                    // The label's parent is the scroll area. It is left as it is if it or the
                    // label has no RectLayout.
                    platform::SceneObject* area = self->bodyLabel->object().parent();
                    auto* areaRect = area ? area->getComponent<platform::RectLayout>() : nullptr;
                    if (body && areaRect) areaRect->setSize(body->rect().size());
                },
                &self->object());
        },
        &object());
    // At full size; a zero depth scale would leave the panel's transform without an inverse, so that no press
    // could reach its close button.
    if (auto* panel = object().find("panel")) panel->transform().setLocalScale({1, 1, 1});
}

void PomeruSDK_ageAppropriate::closeDia() {
    object().destroy();
}

} // namespace pomeru

#include "board/later_standins.hpp"

#include "platform/core/log.hpp"
#include "platform/ui/text.hpp"

namespace zintar {

void PauseCountTime() {
    platform::log::info("PauseCountTime: the game-over countdown waits");
}

void ResetCountTime() {
    platform::log::info("ResetCountTime: the game-over countdown goes on");
}

void ShowUpgradePanel(int level) {
    platform::log::info("ShowUpgradePanel: the reward of level {} would be offered", level);
}

namespace {
void (*levelLabelWriter)(platform::Text*, int) = nullptr;
}

void SetLevelLabelWriter(void (*writer)(platform::Text*, int)) {
    levelLabelWriter = writer;
}

void SetLevelLabel(platform::Text* label, int level) {
    if (!label) return;
    if (levelLabelWriter) return levelLabelWriter(label, level);
    label->setText("Lv." + std::to_string(level));
}

} // namespace zintar

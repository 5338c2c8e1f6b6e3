/*
 * Builds the table of sound effects and passes it to the audio manager at start-up. Each name goes
 * through one helper that fixes the shared settings, so only the volume and the interval can
 * differ. InitGameAudio may find no manager, and then just the game name has been set.
 */
#include "board/Zintar_SoundTable.hpp"

#include <string>

#include "sdk/framework/PomeruSDK_AudioMgr.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"

namespace zintar {

using pomeru::PomeruSDK_musInfo;

pomeru::PomeruSDK_AudioTable GameSoundTable() {
    pomeru::PomeruSDK_AudioTable table;
    auto effect = [&table](const std::string& name, float vol = 1, float intervalTime = 0) {
        table.Add(name, PomeruSDK_musInfo(vol, false, false, intervalTime, nullptr, "", false, ""));
    };
    effect("click");
    effect("shoot");
    effect("ball_hit");
    effect("explosion", 1, 0.5f);
    effect("laba_use");
    effect("magnet_hit");
    effect("daoJu_use1");
    effect("daoJu_use2");
    // Gives "collect_1" to "collect_15" without zero padding, unlike "coin_hit01", so code that
    // builds these names must match that form.
    for (int i = 1; i <= 15; ++i) effect("collect_" + std::to_string(i));
    for (const char* name : {"coin_hit01", "coin_hit02", "baoXiang_crow01", "baoXiang_crow02", "baoXiang_Down",
                             "baoXiang_hit", "baoXiang_Open", "coin_UIDrop"})
        effect(name);
    effect("coin_UIGet", 1, 0.075f);
    for (const char* name : {"gameOver", "LianJi_Reward", "tongGuang1_Level", "tongGuang2", "tongGuangJiangLiPanel",
                             "panel_open_pop", "daoJu_buy_button", "upgrade_best_score"})
        effect(name);
    effect("upgrade_tutorial_pop", 0.3f);
    return table;
}

void InitGameAudio() {
    pomeru::PomeruSDK_GlobalValue::GameName = "Zintar";
    pomeru::PomeruSDK_AudioMgr* audio = pomeru::PomeruSDK_AudioMgr::GetInstance();
    if (!audio) return;
    const pomeru::PomeruSDK_AudioTable table = GameSoundTable();
    // Old data is cleared before the new table goes in, not after.
    audio->ClearAudioData();
    audio->Init(table, false, false, false);
}

} // namespace zintar

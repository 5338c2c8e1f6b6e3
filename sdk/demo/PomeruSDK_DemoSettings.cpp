/*
 * Lets the user flip three stored switches and then hear or feel their effect through the audio
 * manager. Storage holds the lasting state and the audio manager holds its own flags; Flip writes
 * the first and raises an event for the second. Button labels are drawn from storage, while the
 * play and vibrate messages are drawn from the manager's flags. Where the manager is absent,
 * playing and vibrating do nothing.
 */
#include "sdk/demo/PomeruSDK_DemoSettings.hpp"

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

#include "sdk/framework/PomeruSDK_AudioMgr.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/framework/PomeruSDK_StorageMgr.hpp"

namespace pomeru {

using namespace platform;

namespace {
using Global = PomeruSDK_GlobalValue;
using Events = PomeruSDK_GlobalEventValue;

// The default of true makes a switch with no stored value count as on, so the first click on it
// turns it off.
bool switchOn(std::string_view key) {
    return PomeruSDK_StorageMgr::GetInstance().GetBool(key, true);
}
} // namespace

void PomeruSDK_DemoSettings::describe(nlohmann::json& out) const {
    PomeruSDK_DemoSection::describe(out);
    // These are the manager's flags, not the stored values, so the output shows whether the event
    // reached it; the three fields are left out when there is no manager.
    if (PomeruSDK_AudioMgr* audio = PomeruSDK_AudioMgr::GetInstance()) {
        out["sound"] = audio->soundStatueIsOn;
        out["music"] = audio->musicStateIsOn;
        out["vibrate"] = audio->vibrateStatueIsOn;
    }
}

void PomeruSDK_DemoSettings::onCreate() {
    OnButton("Switches/Sound", [this] { Flip(Global::SoundSwitch, Events::soundTogChange, "音效", "Sound"); });
    OnButton("Switches/Music", [this] { Flip(Global::MusicSwitch, Events::musTogChange, "音乐", "Music"); });
    OnButton("Switches/Vibrate",
             [this] { Flip(Global::VibrateSwitch, Events::vibrateTogChange, "振动", "Vibration"); });
    OnButton("Buttons/TestSound", [this] { PlayTestSound(); });
    OnButton("Buttons/PlayMusic", [this] { PlayMusic(); });
    OnButton("Buttons/StopMusic", [this] { StopMusic(); });
    OnButton("Buttons/Vibrate", [this] { Vibrate(); });
    Say("开关即时生效：关掉音效后试听没有声音", "Switches act at once: with sound off the test sound stays silent");
}

void PomeruSDK_DemoSettings::Flip(std::string_view key, std::string_view eventName, std::string_view zh,
                                  std::string_view en) {
    const bool on = !switchOn(key);
    // Stored before the event is raised, so a listener that reads storage in its handler finds the
    // new value. With no stored sound value, on becomes false here, false is written, and the line
    // ends as "Sound off" with the key in brackets.
    PomeruSDK_StorageMgr::GetInstance().SetBool(key, on);
    PomeruSDK_EventCenter::GetInstance().EventTrigger(eventName);
    ShowSwitches();
    Say(fmt::format("{}{}（{}）", zh, on ? "已打开" : "已关闭", key),
        fmt::format("{} {} ({})", en, on ? "on" : "off", key));
}

void PomeruSDK_DemoSettings::ShowSwitches() {
    // Reads storage anew for each button, so this serves both after a flip and when the section is
    // shown again. A stored false for sound gives the label "Sound: off" and the unchosen colours.
    const auto show = [this](std::string_view path, std::string_view key, std::string_view zh, std::string_view en) {
        const bool on = switchOn(key);
        SetLabel(path, fmt::format("{}：{}", zh, on ? "开" : "关"), fmt::format("{}: {}", en, on ? "on" : "off"));
        Highlight(path, on);
    };
    show("Switches/Sound", Global::SoundSwitch, "音效", "Sound");
    show("Switches/Music", Global::MusicSwitch, "音乐", "Music");
    show("Switches/Vibrate", Global::VibrateSwitch, "振动", "Vibration");
}

void PomeruSDK_DemoSettings::PlayTestSound() {
    PomeruSDK_AudioMgr* audio = PomeruSDK_AudioMgr::GetInstance();
    if (!audio) return;
    // Called whatever the switch says, leaving the manager to apply it; the flag read afterwards
    // just picks the message.
    audio->PlayAudio(kTestSound);
    if (audio->soundStatueIsOn) {
        Say(fmt::format("播放音效 \"{}\"", kTestSound), fmt::format("Playing the sound \"{}\"", kTestSound));
    } else {
        Say("音效已关闭：不播放", "Sound is off: nothing plays");
    }
}

void PomeruSDK_DemoSettings::PlayMusic() {
    PomeruSDK_AudioMgr* audio = PomeruSDK_AudioMgr::GetInstance();
    if (!audio) return;
    audio->PlayAudio(Global::bgMus);
    // Music has its own flag, so the sound switch has no bearing on this message.
    if (audio->musicStateIsOn) {
        Say(fmt::format("循环播放音乐 \"{}\"", Global::bgMus), fmt::format("Looping the music \"{}\"", Global::bgMus));
    } else {
        Say("音乐已关闭：不播放", "Music is off: nothing plays");
    }
}

void PomeruSDK_DemoSettings::StopMusic() {
    if (PomeruSDK_AudioMgr* audio = PomeruSDK_AudioMgr::GetInstance()) audio->StopAudio(Global::bgMus);
    Say("音乐已停止", "Music stopped");
}

void PomeruSDK_DemoSettings::Vibrate() {
    PomeruSDK_AudioMgr* audio = PomeruSDK_AudioMgr::GetInstance();
    if (!audio) return;
    // The argument is the duration in milliseconds that the message quotes; as with sounds, the
    // call is made even when vibration is off.
    audio->vibrateByPlatform(30);
    Say(audio->vibrateStatueIsOn ? "振动 30 毫秒" : "振动已关闭",
        audio->vibrateStatueIsOn ? "Vibrate 30 ms" : "Vibration is off");
}

} // namespace pomeru

// The idle hint: a pointing finger shown when the player has not touched the screen for a while.
#pragma once

#include <string_view>

#include "platform/anim/skeleton_player.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// On the game manager's object. While the watch is on, a touch (the pointer going down or held, or a key held) hides
// the finger and re-arms the hint; `TimeOffset` seconds after the last touch the finger shows once, looping its
// animation, until the next touch.
class Zintar_UserHandle : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_UserHandle";
    static constexpr std::string_view kFingerPath = "Canvas/BG/Finger";
    static constexpr std::string_view kFingerAnimation = "animation";
    static constexpr std::string_view kHintSound = "upgrade_tutorial_pop";

    // Idle seconds before the hint.
    float TimeOffset = 5;
    // Game time of the last touch.
    double lasterTime = 0;
    bool isOpenCheck = false;
    Ref<SceneObject> finger;
    // The finger's child "FingerAnima01".
    Ref<SkeletonPlayer> fingerAnima01;
    // The hint may be shown again.
    bool playAnima = true;

    void settings(SettingsVisitor& s) override { s("TimeOffset", TimeOffset); }
    void describe(nlohmann::json& node) const override;
    void onStart() override;
    void onFrame() override;

    bool IsOpenCheck() const { return isOpenCheck; }
    // Turning the watch on starts an idle spell from now; turning it off hides the finger.
    void SetIsOpenCheck(bool open);

private:
    void showFinger(bool shown);
};

} // namespace zintar

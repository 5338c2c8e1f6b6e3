// What the play code asks of the screens above it, which it cannot include: the music manager's vibration and
// sounds, the panels' open and close animations and the camera's jolt. The screens install them when their
// components are registered; without them each call falls back to the plain effect.
#pragma once

#include <string_view>

namespace platform {
class SceneObject;
}

namespace zintar {

// The game's vibration switch and the door through which the play code plays its sounds by clip name; the screens'
// music manager is the one implementation and sets `Instance` while it lives.
class Zintar_BoardMusic {
public:
    static inline Zintar_BoardMusic* Instance = nullptr;

    // A light haptic pulse, only while vibration is switched on.
    virtual void Shake() = 0;
    virtual bool IsShake() const = 0;
    // The sound `name` of the game's table through the SDK's audio manager (its switches and interval rule apply).
    virtual void PlaySound(std::string_view name) = 0;
    virtual void StopSound(std::string_view name) = 0;

protected:
    ~Zintar_BoardMusic() = default;
};

struct ScreenSeams {
    // Opens a screen with its show animation; one in the middle of its hide animation stays and shows again.
    void (*showPanel)(platform::SceneObject& panel) = nullptr;
    // Closes a screen with its hide animation (hidden when it ends).
    void (*hidePanel)(platform::SceneObject& panel) = nullptr;
    // The play camera's short jolt (horn, bomb).
    void (*shakeCamera)() = nullptr;
};
void SetScreenSeams(const ScreenSeams& seams);
const ScreenSeams& CurrentScreenSeams();

// Without seams: shows or hides the object at once; the camera stays still.
void ShowPanel(platform::SceneObject* panel);
void HidePanel(platform::SceneObject* panel);
void ShakeCamera();

} // namespace zintar

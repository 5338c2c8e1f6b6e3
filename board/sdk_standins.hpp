// The SDK calls the play scene makes (age-rating badge, banner advert), answered with log lines for now.
#pragma once

namespace platform {
class SceneObject;
}

namespace zintar {

// The age-rating notice `age` under `parent`; either may be null.
void showAge(platform::SceneObject* age, platform::SceneObject* parent);
void showBanner();

} // namespace zintar

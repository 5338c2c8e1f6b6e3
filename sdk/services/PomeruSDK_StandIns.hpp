// SDK services that are not built yet: each answers with a log line, in one place, so that the service that replaces
// one removes its entry here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class SceneObject;
}

namespace pomeru::standin {

// Compliance overlays.
platform::SceneObject* ShowIsbn(platform::SceneObject* parent);
void HideIsbn();
void showAge(platform::SceneObject* obj, platform::SceneObject* parent);
void showYinsiIcon(platform::SceneObject* obj);
void showYSConfirm(std::int32_t type, platform::SceneObject* parent);
void showVerified();

} // namespace pomeru::standin

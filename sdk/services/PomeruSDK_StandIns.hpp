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

// The tracking debug overlay on the persistent SDK canvas object (start-up step 5).
void AddBuriedPointInfoModule();
// Tracking records over HTTP.
void setLevelTrack(std::int32_t level, std::string_view mode, std::int32_t action);
void setGameEventTrack(std::string_view eventName, std::int32_t action, std::int64_t time);
void adTrackPust(std::string_view action, std::string_view type, std::string_view advertId);
// Online parameters and login.
void initOnlineData();
std::string getLoginUrl();
// Compliance overlays.
platform::SceneObject* ShowIsbn(platform::SceneObject* parent);
void HideIsbn();
void showAge(platform::SceneObject* obj, platform::SceneObject* parent);
void showYinsiIcon(platform::SceneObject* obj);
void showYSConfirm(std::int32_t type, platform::SceneObject* parent);
void showVerified();

} // namespace pomeru::standin

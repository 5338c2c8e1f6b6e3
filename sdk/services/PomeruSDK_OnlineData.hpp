// Online parameters: the answer of the service's login request applied to the SDK's switches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pomeru {

class PomeruSDKBase;

// The members of the answer this SDK reads; a missing member reads as 0, empty text or false.
struct PomeruSDK_gameConfig {
    std::int32_t serverVersoin = 0;
    std::string isOpenVideo;
    std::string trackNum;
    std::string isbn;
    bool ad_track_log = false;
};

struct PomeruSDK_loginData {
    PomeruSDK_gameConfig gameConfig;
    std::int32_t AgeAppropriate = 0;
};

// Answers longer than this are not read.
inline constexpr std::size_t kOnlineAnswerLimit = std::size_t{256} * 1024;

// The login answer's data: std::nullopt (with a log line naming the member or the fault) unless the text is a JSON
// object with "code" the integer 200, "data" and its "gameConfig" objects, and every member read of its JSON type.
std::optional<PomeruSDK_loginData> PomeruSDK_ReadLoginAnswer(const std::string& text);

// Applies the login request's outcome to the SDK's switches and `adapter`; false when nothing was applied.
bool PomeruSDK_ApplyOnlineData(bool isErr, const std::string& text, PomeruSDKBase& adapter);

} // namespace pomeru

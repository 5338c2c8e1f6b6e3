/*
 * Turns the text of a login answer into SDK switches, in two stages. PomeruSDK_ReadLoginAnswer
 * checks size, JSON shape and member types and fills a local structure; PomeruSDK_ApplyOnlineData
 * copies that structure into the global values and the adapter. Nothing is written until the whole
 * answer has been read, so a rejected answer leaves the earlier switches in place.
 */
#include "sdk/services/PomeruSDK_OnlineData.hpp"

#include <nlohmann/json.hpp>

#include <limits>
#include <string_view>

#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/services/PomeruSDKBase.hpp"

namespace pomeru {

namespace log = ::platform::log;

namespace {

// Reads `object[name]` into `field` when present; false (with a log line) when it has another JSON type.
bool readInt(const nlohmann::json& object, std::string_view name, std::int32_t& field) {
    auto it = object.find(name);
    // Absence is no error: the field keeps the value it came with, which for a fresh structure is
    // its default.
    if (it == object.end()) return true;
    if (it->is_number_integer()) {
        const auto n = it->get<long long>();
        if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()) {
            field = static_cast<std::int32_t>(n);
            return true;
        }
    }
    log::warn("online parameters: '{}' is not a 32-bit integer: nothing applied", name);
    return false;
}

bool readText(const nlohmann::json& object, std::string_view name, std::string& field) {
    auto it = object.find(name);
    if (it == object.end()) return true;
    if (it->is_string()) {
        field = it->get<std::string>();
        return true;
    }
    log::warn("online parameters: '{}' is not text: nothing applied", name);
    return false;
}

bool readBool(const nlohmann::json& object, std::string_view name, bool& field) {
    auto it = object.find(name);
    if (it == object.end()) return true;
    if (it->is_boolean()) {
        field = it->get<bool>();
        return true;
    }
    log::warn("online parameters: '{}' is not a boolean: nothing applied", name);
    return false;
}

} // namespace

std::optional<PomeruSDK_loginData> PomeruSDK_ReadLoginAnswer(const std::string& text) {
    // The length is tested before parsing, so an oversized answer costs no parsing work.
    if (text.size() > kOnlineAnswerLimit) {
        log::warn("online parameters: an answer of {} bytes is too long: nothing applied", text.size());
        return std::nullopt;
    }
    platform::JsonParse parsed = platform::parseJson(text, platform::kMessageJsonLimits);
    if (!parsed || !parsed.value.is_object()) {
        log::warn("online parameters: an answer of {} bytes is not a JSON object: nothing applied", text.size());
        return std::nullopt;
    }
    const nlohmann::json& answer = parsed.value;
    auto code = answer.find("code");
    // The order of the tests matters: the iterator is compared with end() before it is used, and
    // the type is checked before get, which throws on text. A code sent as the text "200" is
    // therefore rejected.
    if (code == answer.end() || !code->is_number_integer() || code->get<long long>() != 200) {
        log::info("online parameters: the answer's code is not 200: nothing applied");
        return std::nullopt;
    }
    auto data = answer.find("data");
    if (data == answer.end() || !data->is_object()) {
        log::warn("online parameters: 'data' is not an object: nothing applied");
        return std::nullopt;
    }
    auto config = data->find("gameConfig");
    if (config == data->end() || !config->is_object()) {
        log::warn("online parameters: 'gameConfig' is not an object: nothing applied");
        return std::nullopt;
    }
    PomeruSDK_loginData read;
    PomeruSDK_gameConfig& c = read.gameConfig;
    // AgeAppropriate sits in "data" itself, the other members in "gameConfig". The && chain stops
    // at the first member of a wrong type, so one bad member gives one log line and discards what
    // was read before it.
    const bool ok = readInt(*data, "AgeAppropriate", read.AgeAppropriate) &&
                    readInt(*config, "serverVersoin", c.serverVersoin) &&
                    readText(*config, "isOpenVideo", c.isOpenVideo) && readText(*config, "trackNum", c.trackNum) &&
                    readText(*config, "isbn", c.isbn) && readBool(*config, "ad_track_log", c.ad_track_log);
    if (!ok) return std::nullopt;
    return read;
}

// False means that no switch was touched, whether the request failed or its answer was rejected.
bool PomeruSDK_ApplyOnlineData(bool isErr, const std::string& text, PomeruSDKBase& adapter) {
    if (isErr) {
        log::warn("gameconfig err");
        return false;
    }
    std::optional<PomeruSDK_loginData> read = PomeruSDK_ReadLoginAnswer(text);
    if (!read) return false;
    const PomeruSDK_gameConfig& c = read->gameConfig;
    log::info("serverVersoin: {}", c.serverVersoin);
    // From here on every switch is overwritten. A member missing from the answer arrives as 0,
    // empty text or false and resets its switch instead of keeping the previous value.
    PomeruSDK_ConfigData::pomeru_AgeAppropriate = read->AgeAppropriate;
    // The sign of the number is the switch: -1 turns isAudit on, while 0, a missing member or any
    // positive number turns it off.
    PomeruSDK_GlobalValue::isAudit = c.serverVersoin < 0;
    // Only the exact text "1" turns this on; "true" or "01" leaves it off. The number 1 does not
    // get this far, because readText rejects the whole answer.
    PomeruSDK_GlobalValue::isOpenVedio = c.isOpenVideo == "1";
    // One member drives both adapter switches, so they are equal after each applied answer.
    adapter.Leveltrack = adapter.haveTrack = c.trackNum == "100";
    adapter.isbn = c.isbn;
    adapter.ad_track_log = c.ad_track_log;
    // The isbn is logged by length only. The last entry is inverted: ad_track_log set to true
    // prints as "ad records off".
    log::info("-----------在线参数：age {}, review {}, videos {}, tracking {}, isbn of {} bytes, ad records {}",
              read->AgeAppropriate, PomeruSDK_GlobalValue::isAudit ? "on" : "off",
              PomeruSDK_GlobalValue::isOpenVedio ? "on" : "off", adapter.haveTrack ? "on" : "off", c.isbn.size(),
              c.ad_track_log ? "off" : "on");
    return true;
}

} // namespace pomeru

/*
 * Plays the part of the native host on desktop. call finds a method in the table from methods(),
 * checks the argument and result kinds, journals void calls and runs the handler, which answers
 * from the configuration or changes the banner, interstitial or video state. A simulated advert
 * starts in callPay, advances with update and ends in finishVideo, which sends the game its
 * answer. Settings start from built-in values, and a JSON file replaces them entry by entry.
 */
#include "platform/host/desktop_host.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <exception>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"
#include "platform/resources/resources.hpp"

namespace platform {
namespace {

// What an action code asks of the desktop host beyond being journalled.
enum class CodeEffect { None, BannerShow, BannerHide, Rate, AdWatch };

struct ActionCode {
    int code;
    std::string_view name; // empty where the host gives the code no name
    CodeEffect effect;
};

// The codes callAndroid knows. A row with the effect None is merely logged, whereas a code without
// a row draws a warning; call has journalled both by then.
constexpr std::array kAndroidCodes{
    ActionCode{10, "STATE_PAUSE", CodeEffect::None},
    ActionCode{20, "STATE_RESUME", CodeEffect::None},
    ActionCode{30, "STATE_FINISH", CodeEffect::None},
    ActionCode{1100, "ACTION_SHARE", CodeEffect::None},
    ActionCode{1101, "", CodeEffect::None},
    ActionCode{1102, "", CodeEffect::None},
    ActionCode{1110, "ACTION_FEEDBACK", CodeEffect::None},
    ActionCode{kActionRate, "ACTION_RATE", CodeEffect::Rate},
    ActionCode{1202, "ACTION_RATE_SYS", CodeEffect::None},
    ActionCode{1301, "ACTION_EXIT", CodeEffect::None},
    ActionCode{1302, "", CodeEffect::None},
    ActionCode{1999, "", CodeEffect::None},
    ActionCode{2000, "ACTION_AD_PAUSE", CodeEffect::None},
    ActionCode{2001, "ACTION_AD_RESULT", CodeEffect::None},
    ActionCode{2002, "ACTION_MORE", CodeEffect::None},
    ActionCode{2003, "", CodeEffect::None},
    ActionCode{2004, "", CodeEffect::None},
    ActionCode{2005, "", CodeEffect::None},
    ActionCode{2006, "", CodeEffect::None},
    ActionCode{2007, "", CodeEffect::None},
    ActionCode{2008, "", CodeEffect::None},
    ActionCode{kActionBannerShow, "ACTION_BANNER_SHOW", CodeEffect::BannerShow},
    ActionCode{kActionBannerHide, "ACTION_BANNER_HIDE", CodeEffect::BannerHide},
    ActionCode{2106, "", CodeEffect::None},
    ActionCode{3000, "", CodeEffect::None},
    ActionCode{3001, "", CodeEffect::None},
    ActionCode{3002, "", CodeEffect::None},
};

// callPay searches this table alone, so a code listed only for callAndroid is unknown to it.
constexpr std::array kPayCodes{
    ActionCode{kActionAdWatch, "ACTION_AD_WATCH", CodeEffect::AdWatch},
};

// The result points into `table`, or is null when no row has the code.
template <std::size_t N> const ActionCode* findCode(const std::array<ActionCode, N>& table, int code) {
    auto it = std::find_if(table.begin(), table.end(), [code](const ActionCode& c) { return c.code == code; });
    return it == table.end() ? nullptr : &*it;
}

// The device headers the desktop host reports.
constexpr std::string_view kDesktopHeader = R"({"device":"desktop","os":"desktop","version":"1.0"})";

// The longest stand-in advert: an hour is already far past any real one.
constexpr double kMaxVideoSeconds = 3600.0;

// Games count time in whole frames; a tolerance keeps float frame times that add up to the length from missing it.
constexpr double kTimeTolerance = 1e-6;

std::optional<HostValue> fromJsonScalar(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>();
    // Tested before the float conversion, so an integer that jsonToInt refuses is rejected
    // outright instead of being kept as a float.
    if (value.is_number_integer()) {
        if (auto n = jsonToInt(value)) return *n;
        return std::nullopt;
    }
    if (auto f = jsonToFloat(value)) return *f;
    return std::nullopt;
}

// `value` in the kind of `like`, for keys whose kind the host fixes.
std::optional<HostValue> convertLike(const HostValue& value, const HostValue& like) {
    // A failed conversion breaks out to the empty result, which readConfig reports. Kinds without
    // a case of their own pass through unchanged.
    switch (kindOf(like)) {
    case HostKind::String:
        if (auto v = asText(value)) return *v;
        break;
    case HostKind::Int:
        if (auto v = asInt(value)) return *v;
        break;
    case HostKind::Bool:
        if (auto v = asBool(value)) return *v;
        break;
    default: return value;
    }
    return std::nullopt;
}

// Lays the file's entries over the values already in `settings`. Each entry stands alone: a bad
// one is logged and skipped, and the rest still apply.
void readConfig(const nlohmann::json& config, DesktopHostSettings& settings) {
    if (!config.is_object()) {
        log::error("desktop host settings: 'config' must map keys to values; using the built-in values");
        return;
    }
    for (auto it = config.begin(); it != config.end(); ++it) {
        std::optional<HostValue> value = fromJsonScalar(*it);
        auto known = settings.config.find(it.key());
        // A key that already has a value keeps its kind. "trackNum" is an int in defaults(), so
        // the file's value for it must pass asInt; a new key keeps whatever kind the JSON gave it.
        if (value && known != settings.config.end()) value = convertLike(*value, known->second);
        if (!value) {
            log::error("desktop host settings: config value '{}' = {} must be {}; keeping the built-in value",
                       clipText(it.key()), describeJson(*it),
                       known == settings.config.end() ? "text, a number or a boolean"
                                                      : kindName(kindOf(known->second)));
            continue;
        }
        if (known == settings.config.end())
            log::warn("desktop host settings: '{}' is not a value the host knows; kept anyway", clipText(it.key()));
        settings.config[it.key()] = std::move(*value);
    }
}

// Gives "ACTION_SHARE (1100)" for a named code and plain "1101" for one without a name.
std::string codeLabel(const ActionCode& code) {
    return code.name.empty() ? std::to_string(code.code) : fmt::format("{} ({})", code.name, code.code);
}

} // namespace

DesktopHostSettings DesktopHostSettings::defaults() {
    using namespace std::string_literals;
    DesktopHostSettings s;
    // The type of each literal fixes the kind of its key: "isAudit" is an int and "isShowRate" a
    // bool. Changing a literal's type therefore changes which file values readConfig accepts.
    s.config = {
        {"channel", "desktop"s}, {"isbn", ""s},     {"isAudit", 1},        {"isOpenVideo", 1},
        {"isVerified", 0},       {"isProtocol", 1}, {"AgeAppropriate", 8}, {"trackNum", 0},
        {"isShowRate", false},   {"rate_index", 3}, {"rate_interval", 5},
    };
    return s;
}

// Null or a non-object gives the built-in values. Otherwise "config" and "videoSeconds" are both
// optional, and a bad value in one does not affect the other.
DesktopHostSettings DesktopHostSettings::fromJson(const nlohmann::json* file) {
    DesktopHostSettings s = defaults();
    if (!file || !file->is_object()) {
        log::error("desktop host settings '{}' unreadable: using the built-in values", kDesktopHostResource);
        return s;
    }
    if (auto it = file->find("config"); it != file->end()) readConfig(*it, s);
    if (auto it = file->find("videoSeconds"); it != file->end()) {
        std::optional<double> seconds = jsonToDouble(*it);
        // Both ends are allowed. With 0 the advert still starts, and the next update ends it.
        if (seconds && *seconds >= 0.0 && *seconds <= kMaxVideoSeconds) {
            s.videoSeconds = *seconds;
        } else {
            log::error("desktop host settings: 'videoSeconds' must be a number of seconds from 0 to {}, not {}",
                       kMaxVideoSeconds, describeJson(*it));
        }
    }
    return s;
}

DesktopHostSettings DesktopHostSettings::load(Resources& resources) {
    return fromJson(resources.loadJson(kDesktopHostResource));
}

// Failing to open and failing to parse both end in a log line and the built-in values, so the
// caller has no error to handle.
DesktopHostSettings DesktopHostSettings::loadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log::error("desktop host settings '{}' cannot be opened: using the built-in values", file.string());
        return defaults();
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::optional<nlohmann::json> parsed =
        parseJsonOrLog(text, "desktop host settings", file.string(), kFileJsonLimits);
    if (!parsed) {
        log::error("desktop host settings '{}' unreadable: using the built-in values", file.string());
        return defaults();
    }
    // `parsed` lives only until this function returns; fromJson copies what it keeps, so the
    // settings do not refer to it.
    return fromJson(&*parsed);
}

// The doubled braces are fmt's escape for literal ones. For code 5, action 2 and a watched advert
// the text is {"code":5,"flag":1,"action_id":2}.
std::string videoAnswer(int code, int actionId, bool watched) {
    return fmt::format(R"({{"code":{},"flag":{},"action_id":{}}})", code, watched ? 1 : 0, actionId);
}

DesktopHost::DesktopHost(DesktopHostSettings settings) : settings_(std::move(settings)) {}

// Built once, on first use. A row holds the name, the accepted argument lists, the result kind and
// the handler. Handlers read their arguments with std::get and rely on these lists, so a row and
// its handler must change together.
const std::vector<DesktopHost::Method>& DesktopHost::methods() {
    using K = HostKind;
    // An argument list of {{}} means one form that takes nothing; a row with no forms at all would
    // match no call.
    static const std::vector<Method> table{
        {"getStringValue", {{K::String}}, K::String, &DesktopHost::getStringValue},
        {"getValue2", {{K::String}}, K::Int, &DesktopHost::getValue2},
        {"getIngterValue", {{K::String}}, K::Int, &DesktopHost::getValue2},
        {"getBooleanValue", {{K::String}}, K::Bool, &DesktopHost::getBooleanValue},
        {"getHeader", {{}}, K::String, &DesktopHost::getHeader},
        {"callAndroid", {{K::Int}}, K::Void, &DesktopHost::callAndroid},
        {"callPay", {{K::Int}}, K::Void, &DesktopHost::callPay},
        {"showPauseAd", {{K::Bool, K::Float}}, K::Void, &DesktopHost::showInterstitial},
        {"showResultAd", {{K::Bool, K::Float}, {K::Bool, K::Int}}, K::Void, &DesktopHost::showInterstitial},
        {"showOtherSpotsAd", {{K::String}}, K::Void, &DesktopHost::showInterstitial},
        {"showNativeView", {{K::Float}}, K::Void, &DesktopHost::journalOnly},
        {"closeNativeView", {{}}, K::Void, &DesktopHost::journalOnly},
        {"Vibrate", {{K::Int}}, K::Void, &DesktopHost::vibrate},
        {"callLevel", {{K::String, K::Int, K::Int}}, K::Void, &DesktopHost::journalOnly},
        {"gameEvent", {{K::String}}, K::Void, &DesktopHost::journalOnly},
    };
    return table;
}

// An unknown name or a mismatch of kinds comes back as a failed result with a message, before
// anything is journalled or changed.
HostCallResult DesktopHost::call(std::string_view method, std::vector<HostValue> args, HostKind resultKind) {
    const auto& table = methods();
    auto it = std::find_if(table.begin(), table.end(), [&](const Method& m) { return m.name == method; });
    if (it == table.end()) return {false, {}, missingMethodError(method)};
    // One fitting form is enough: showResultAd takes a bool followed by either a float or an int.
    const bool argsFit = std::any_of(it->forms.begin(), it->forms.end(),
                                     [&](const std::vector<HostKind>& form) { return argumentsMatch(args, form); });
    // The result kind has to match as well, so asking getValue2 for a string fails even with the
    // right arguments.
    if (it->result != resultKind || !argsFit) {
        std::string declared;
        for (const auto& form : it->forms)
            declared +=
                fmt::format("{}{} {}", declared.empty() ? "" : " or ", kindName(it->result), describeKinds(form));
        std::vector<HostKind> given;
        for (const auto& a : args) given.push_back(kindOf(a));
        return {false,
                {},
                fmt::format("{}.{} is {}, not {} {}", kHostClassName, method, declared, kindName(resultKind),
                            describeKinds(given))};
    }
    HostCallResult result{true, std::string(), {}};
    // Recorded before the handler runs, so if a state listener calls the host again, the outer
    // call still comes first in the journal. Methods that return a value are not recorded.
    if (it->result == HostKind::Void) journal_.push_back({std::string(method), args, frame_});
    (this->*(it->handler))(args, result);
    return result;
}

void DesktopHost::update(std::int64_t frame, float unscaledDelta) {
    // Set before the early return, because call stamps journal entries with this frame whether or
    // not an advert is playing.
    frame_ = frame;
    if (videoState_ != VideoState::Playing) return;
    // A negative step counts as 0, so elapsed time cannot run backwards.
    videoElapsed_ += std::max(0.0f, unscaledDelta);
    // An advert of 7 s also ends at 6.9999995 s, since adding the tolerance takes that past 7.
    if (videoElapsed_ + kTimeTolerance >= settings_.videoSeconds) finishVideo(true);
}

double DesktopHost::secondsLeft() const {
    if (videoState_ != VideoState::Playing) return 0.0;
    return std::max(0.0, settings_.videoSeconds - videoElapsed_);
}

// With nothing to close it returns false and leaves the listener alone.
bool DesktopHost::closeInterstitial() {
    if (!interstitialVisible_) return false;
    interstitialVisible_ = false;
    notifyState();
    return true;
}

// Relies on call having checked that the first argument is a string; std::get would throw
// otherwise. The pointer leads into the configuration itself, and null means the key is unknown.
const HostValue* DesktopHost::configValue(const std::vector<HostValue>& args) const {
    auto it = settings_.config.find(std::get<std::string>(args[0]));
    return it == settings_.config.end() ? nullptr : &it->second;
}

void DesktopHost::getStringValue(const std::vector<HostValue>& args, HostCallResult& result) {
    // The host answers an empty text for keys it does not know.
    const HostValue* value = configValue(args);
    // A known key whose value asText cannot convert also gives an empty text.
    result.value = value ? asText(*value).value_or(std::string()) : std::string();
}

void DesktopHost::getValue2(const std::vector<HostValue>& args, HostCallResult& result) {
    // The host answers -1 for keys it does not know (and for values that are no number).
    const HostValue* value = configValue(args);
    std::optional<int> n = value ? asInt(*value) : std::nullopt;
    // Only a key that exists with an unsuitable value is worth a warning; an unknown key gets its
    // -1 silently.
    if (value && !n)
        log::warn("desktop host: config value '{}' = {} is no number", std::get<std::string>(args[0]),
                  describeValue(*value));
    result.value = n.value_or(-1);
}

void DesktopHost::getBooleanValue(const std::vector<HostValue>& args, HostCallResult& result) {
    const HostValue* value = configValue(args);
    std::optional<bool> b = value ? asBool(*value) : std::nullopt;
    if (value && !b)
        log::warn("desktop host: config value '{}' = {} is no boolean", std::get<std::string>(args[0]),
                  describeValue(*value));
    // Unknown keys and values that cannot be read as a boolean both answer false, so the caller
    // cannot tell them from a stored false.
    result.value = b.value_or(false);
}

void DesktopHost::getHeader(const std::vector<HostValue>&, HostCallResult& result) {
    result.value = std::string(kDesktopHeader);
}

void DesktopHost::callAndroid(const std::vector<HostValue>& args, HostCallResult&) {
    const int code = std::get<int>(args[0]);
    const ActionCode* action = findCode(kAndroidCodes, code);
    if (!action) {
        log::warn("desktop host: callAndroid with unknown action code {} ignored", code);
        return;
    }
    switch (action->effect) {
    case CodeEffect::BannerShow:
        // The listener is told even when the banner was already showing, so it must cope with
        // repeated notices.
        bannerVisible_ = true;
        notifyState();
        break;
    case CodeEffect::BannerHide:
        bannerVisible_ = false;
        notifyState();
        break;
    case CodeEffect::Rate: log::info("desktop host: store rating requested"); break;
    // No row of kAndroidCodes has the effect AdWatch; it is listed here so that the switch covers
    // the whole enum.
    case CodeEffect::None:
    case CodeEffect::AdWatch: log::info("desktop host: callAndroid {}", codeLabel(*action)); break;
    }
}

void DesktopHost::callPay(const std::vector<HostValue>& args, HostCallResult&) {
    const int code = std::get<int>(args[0]);
    const ActionCode* action = findCode(kPayCodes, code);
    if (!action) {
        log::warn("desktop host: callPay with unknown action code {} ignored", code);
        return;
    }
    // A later row in kPayCodes with another effect would be accepted here and do nothing.
    if (action->effect == CodeEffect::AdWatch) startVideo();
}

// Shared by the pause, result and other-spots adverts. The arguments do not matter here, though
// the journal keeps them. The flag stays set until closeInterstitial clears it.
void DesktopHost::showInterstitial(const std::vector<HostValue>&, HostCallResult&) {
    interstitialVisible_ = true;
    notifyState();
}

void DesktopHost::vibrate(const std::vector<HostValue>&, HostCallResult&) {
    // The requested duration is not used here; it can be read from the journal entry.
    ++vibrationCount_;
}

// For methods that need no more than the journal entry call has already made.
void DesktopHost::journalOnly(const std::vector<HostValue>&, HostCallResult&) {}

void DesktopHost::startVideo() {
    if (videoState_ == VideoState::Playing) {
        // One advert at a time; the game still gets its answer for the refused one.
        log::warn("desktop host: advert refused, another one is still playing");
        // Sends the "not watched" answer without touching the state or elapsed time of the advert
        // in progress, which gets its own answer when it ends.
        answerVideo(false);
        return;
    }
    videoState_ = VideoState::Playing;
    // Reset for each advert; time left from the previous one would cut this one short.
    videoElapsed_ = 0.0;
    log::info("desktop host: stand-in advert for {} s", settings_.videoSeconds);
    notifyState();
}

bool DesktopHost::finishVideo(bool watched) {
    // Prevents a second answer for one advert: once it has ended, further calls return false and
    // send nothing.
    if (videoState_ != VideoState::Playing) return false;
    // Goes idle before answering, so if the game asks for another advert while handling the
    // answer, startVideo does not refuse it.
    videoState_ = VideoState::Idle;
    answerVideo(watched);
    notifyState();
    return true;
}

// The listener gets no arguments, so it has to read the new state from the host. Callers therefore
// change the state first.
void DesktopHost::notifyState() {
    if (!stateListener_) return;
    // The host's state has changed already: a failing listener must not undo the call that changed it.
    try {
        stateListener_();
    } catch (const std::exception& e) {
        log::error("desktop host state listener failed: {}", e.what());
    } catch (...) {
        log::error("desktop host state listener failed");
    }
}

void DesktopHost::answerVideo(bool watched) {
    send(settings_.receiverObject, videoAnswer(kActionAdWatch, kVideoActionId, watched));
}

// Gives null on Android, so callers must be ready for having no host. Elsewhere a given
// `hostConfig` is read instead of the bundled resource; the two are not merged, and a file that
// cannot be read leads to the built-in values.
std::unique_ptr<NativeHost> makeDefaultHost(Resources& resources, std::string receiverObject,
                                            const std::optional<std::filesystem::path>& hostConfig) {
#if defined(__ANDROID__)
    (void)resources;
    (void)receiverObject;
    (void)hostConfig;
    return nullptr;
#else
    DesktopHostSettings settings =
        hostConfig ? DesktopHostSettings::loadFile(*hostConfig) : DesktopHostSettings::load(resources);
    // Set after loading, because the loaders build a fresh settings object and do not fill in the
    // receiver.
    settings.receiverObject = std::move(receiverObject);
    return std::make_unique<DesktopHost>(std::move(settings));
#endif
}

} // namespace platform

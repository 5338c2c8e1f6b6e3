/*
 * Fills the static fields of PomeruSDK_ConfigData from a JSON object, either a given file or a
 * loaded resource. loadDeployment picks the source and turns an unopened or unparsed file into a
 * null pointer, and applyDeployment reports that pointer. For an object, applyDeployment looks
 * each key up in a table of names and typed pointers, and a visitor writes the value only if its
 * JSON type fits. The two base URLs are checked last, on the fields themselves, so they are
 * normalised in place. Refusals are logged and make the result false, but fields already set stay
 * set.
 */
#include "sdk/services/PomeruSDK_Deployment.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <variant>

#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"
#include "platform/net/url_policy.hpp"
#include "platform/resources/resources.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"

namespace pomeru {
namespace {

using C = PomeruSDK_ConfigData;
using Field = std::variant<bool*, std::string*, std::int32_t*>;

// Ties a JSON key to the static configuration field it sets. The key has to match exactly,
// including case, and writing through the pointer changes the configuration the rest of the SDK
// reads.
struct Named {
    std::string_view name;
    Field field;
};

// Every field but goHomeFun, a callback no file can give.
const Named kFields[] = {
    {"fitHeight", &C::fitHeight},
    {"getOnlineDataId", &C::getOnlineDataId},
    {"umidIsBaseNormal", &C::umidIsBaseNormal},
    {"companyName", &C::companyName},
    {"openid_uuid", &C::openid_uuid},
    {"pomeru_AgeAppropriate", &C::pomeru_AgeAppropriate},
    {"isVertical", &C::isVertical},
    {"HomeSceneName", &C::HomeSceneName},
    {"pomeru_iosGameVersion", &C::pomeru_iosGameVersion},
    {"appStoreID", &C::appStoreID},
    {"wxAppID", &C::wxAppID},
    {"pomeru_wxGameVersion", &C::pomeru_wxGameVersion},
    {"wxBannerId", &C::wxBannerId},
    {"wxVideoId", &C::wxVideoId},
    {"wxSpotId", &C::wxSpotId},
    {"serviceBaseUrl", &C::serviceBaseUrl},
    {"documentBaseUrl", &C::documentBaseUrl},
};

// Visitor that writes one JSON value through whichever pointer a Field holds. Each overload tests
// the JSON type before it assigns, so a refused value leaves the field as it was. Nothing is
// converted: the text "true" is no boolean, and 3.0 is no integer because the parser stores it as
// floating point.
struct Setter {
    const nlohmann::json& value;
    bool operator()(bool* field) const {
        if (!value.is_boolean()) return false;
        *field = value.get<bool>();
        return true;
    }
    bool operator()(std::string* field) const {
        if (!value.is_string()) return false;
        *field = value.get<std::string>();
        return true;
    }
    bool operator()(std::int32_t* field) const {
        if (!value.is_number_integer()) return false;
        const auto n = value.get<long long>();
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) return false;
        *field = static_cast<std::int32_t>(n);
        return true;
    }
};

// Supplies the words that complete "must be ..." in applyDeployment's error line. The last return
// stands for std::int32_t* without testing it, so a new alternative in Field needs its own branch
// here as well as an overload in Setter.
std::string_view kindOf(const Field& field) {
    if (std::holds_alternative<bool*>(field)) return "a boolean";
    if (std::holds_alternative<std::string*>(field)) return "text";
    return "a 32-bit integer";
}

// A base address is a scheme and a host (and port) only: https, or plain http to this machine. Anything else is
// refused and counts as empty, so no request leaves for it.
bool checkBaseUrl(std::string& url, std::string_view field, std::string_view source) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    // An empty address is accepted and means that no service is configured; only a non-empty one
    // has to pass the tests below.
    if (url.empty()) return true;
    std::string_view rest = url;
    const bool https = rest.starts_with("https://");
    const bool http = rest.starts_with("http://");
    std::optional<std::string> refusal;
    if (!https && !http) {
        refusal = "not an http(s) address";
    } else {
        rest.remove_prefix(https ? 8 : 7);
        if (rest.empty() || rest.find_first_of("/?#@") != std::string_view::npos)
            refusal = "must be a scheme and host only";
        else
            refusal = platform::urlRefusal(url + "/");
    }
    if (!refusal) return true;
    platform::log::error("deployment settings '{}': field '{}' refused ({}): https, or http to this machine only; "
                         "it counts as empty",
                         source, field, *refusal);
    // Clearing the caller's string is what makes the refusal take effect: the field itself is
    // changed, not a copy.
    url.clear();
    return false;
}

} // namespace

bool checkBaseUrls(std::string_view source) {
    // Both results are stored before they are combined. Calling the checks inside the && would
    // skip the document address whenever the service address was refused.
    bool service = checkBaseUrl(C::serviceBaseUrl, "serviceBaseUrl", source);
    bool document = checkBaseUrl(C::documentBaseUrl, "documentBaseUrl", source);
    return service && document;
}

// Unknown keys and wrong types do not stop the loop, so one run reports every bad entry while the
// good ones still take effect. A key absent from the object leaves its field alone.
bool applyDeployment(const nlohmann::json* settings, std::string_view source) {
    if (!settings || !settings->is_object()) {
        platform::log::error("deployment settings '{}' missing or not a JSON object: every field keeps its default",
                             source);
        return false;
    }
    bool clean = true;
    for (auto it = settings->begin(); it != settings->end(); ++it) {
        const Named* named = nullptr;
        for (const auto& f : kFields)
            if (f.name == it.key()) named = &f;
        if (!named) {
            platform::log::error("deployment settings '{}': unknown field '{}' ignored", source, it.key());
            clean = false;
            continue;
        }
        // std::visit picks the Setter overload from the pointer type in the table. For example,
        // serviceBaseUrl given as 5 reaches the text overload, fails is_string and is logged as
        // "must be text".
        if (!std::visit(Setter{*it}, named->field)) {
            platform::log::error("deployment settings '{}': field '{}' must be {}; it keeps its default", source,
                                 named->name, kindOf(named->field));
            clean = false;
        }
    }
    // This has to follow the loop, because it reads the fields and not the JSON. It therefore also
    // checks an address the object did not mention.
    if (!checkBaseUrls(source)) clean = false;
    return clean;
}

bool loadDeployment(platform::Resources& resources, const std::optional<std::filesystem::path>& file) {
    // The resource name doubles as the source named in log lines. A null result from loadJson is
    // handled by applyDeployment.
    if (!file) return applyDeployment(resources.loadJson(kDeploymentResource), kDeploymentResource);
    const std::string source = file->string();
    std::ifstream in(*file, std::ios::binary);
    if (!in) return applyDeployment(nullptr, source);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Within the limits of asset files, with an error line saying where the text goes wrong.
    const std::optional<nlohmann::json> parsed =
        platform::parseJsonOrLog(text, "deployment settings", source, platform::kFileJsonLimits);
    // The pointer refers to the local optional and is good only for this call; applyDeployment
    // copies the values out and keeps no reference.
    return applyDeployment(parsed ? &*parsed : nullptr, source);
}

} // namespace pomeru

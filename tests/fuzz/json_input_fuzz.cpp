// The one JSON parser of outside input: limits, error texts, and what is accepted prints and parses back the same.
#include "fuzz_support.hpp"
#include "platform/core/json_input.hpp"

using nlohmann::json;

namespace {

void numbers(const json& value) {
    if (value.is_number()) {
        (void)platform::jsonToInt(value);
        (void)platform::jsonToFloat(value);
        (void)platform::jsonToDouble(value);
    }
    if (value.is_structured()) {
        for (const auto& element : value) numbers(element);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    for (const platform::JsonLimits& limits : {platform::kFileJsonLimits, platform::kMessageJsonLimits}) {
        platform::JsonParse parse = platform::parseJson(text, limits);
        if (!parse) {
            if (parse.error.size() > 400) __builtin_trap(); // an error quotes little of the text
            continue;
        }
        (void)platform::describeJson(parse.value);
        numbers(parse.value);
        platform::JsonParse again = platform::parseJson(parse.value.dump(), limits);
        if (!again || again.value != parse.value) __builtin_trap();
    }
    return 0;
}

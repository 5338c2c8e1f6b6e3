// Markup inside texts (colour and size tags), read into spans and stripped as the text widget and its shadow do.
#include <string>

#include "fuzz_support.hpp"
#include "platform/core/rich_text.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view markup = fuzz::text(data, size);
    const std::vector<platform::TextSpan> spans = platform::parseRichText(markup);
    std::string read;
    for (const platform::TextSpan& span : spans) {
        // Sizes stay within what a tag may ask for.
        if (span.text.empty() || span.size < 0.0f || span.size > 1000.0f) __builtin_trap();
        read += span.text;
    }
    // The spans read as the stripped text, and text without tags is itself.
    if (read != platform::stripRichText(markup)) __builtin_trap();
    if (!platform::hasRichTextTags(markup) && read != markup) __builtin_trap();
    (void)platform::stripColorTags(markup);
    return 0;
}

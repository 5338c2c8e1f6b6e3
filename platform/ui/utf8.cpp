/*
 * Converts between UTF-8 bytes and code points. Decoding never fails: it steps over input it
 * cannot read one byte at a time, leaving a U+FFFD for each, and length counts what decoding
 * yields, so such bytes count too. Encoding appends one code point after another to the same
 * string.
 */
#include "platform/ui/utf8.hpp"

namespace platform::utf8 {

std::u32string decode(std::string_view text) {
    constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out.push_back(byte);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        if ((byte & 0xE0) == 0xC0) {
            extra = 1;
            cp = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            extra = 2;
            cp = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            extra = 3;
            cp = byte & 0x07;
        }
        // The last continuation byte sits at i + extra, so a sequence cut off by the end of the
        // text is refused before it is read.
        bool ok = extra > 0 && i + extra < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Refuses overlong forms, surrogates and values past U+10FFFF: C0 80 gives 0, below the
        // 0x80 that two bytes must reach.
        ok = ok && cp >= kMinimum[extra] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so E2 82 41 gives U+FFFD, U+FFFD, "A" and the letter
            // survives.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string encode(std::u32string_view codePoints) {
    std::string out;
    for (char32_t cp : codePoints) append(out, cp);
    return out;
}

std::size_t length(std::string_view text) {
    return decode(text).size();
}

} // namespace platform::utf8

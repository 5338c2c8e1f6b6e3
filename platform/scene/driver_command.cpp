/*
 * Splits a driver command line into words and checks them against the usage forms of a command.
 * DriverSyntax parses the forms up front, and applySyntax then picks one for the line and may
 * merge several words into one. words_ and starts_ run in parallel, giving each word and its
 * offset in line_, which lets the accessors return the original text with its spacing. Bad input
 * surfaces as DriverError, a bad usage as std::invalid_argument.
 */
#include "platform/scene/driver_command.hpp"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/scene/world.hpp"

namespace platform {

DriverCall::DriverCall(DriverContext& context, std::string_view line) : context_(context), line_(line) {
    std::size_t i = 0;
    while (i < line_.size()) {
        while (i < line_.size() && std::isspace(static_cast<unsigned char>(line_[i]))) ++i;
        if (i >= line_.size()) break;
        std::size_t start = i;
        while (i < line_.size() && !std::isspace(static_cast<unsigned char>(line_[i]))) ++i;
        starts_.push_back(start);
        words_.push_back(line_.substr(start, i - start));
    }
}

namespace {

std::vector<std::string> splitOn(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        std::string part(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        // Empty parts are dropped, so repeated separators count as one and "a||b" gives "a" and
        // "b".
        if (!part.empty()) parts.push_back(std::move(part));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return std::string(text);
}

} // namespace

DriverSyntax::DriverSyntax(const std::vector<std::string>& forms) {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    for (const std::string& usage : forms) {
        auto bad = [&usage](const char* why) { return std::invalid_argument("driver usage '" + usage + "': " + why); };
        Form form;
        form.usage = usage;
        std::size_t greedy = kNone;
        bool sawOptional = false;
        for (std::string word : splitOn(usage, ' ')) {
            Token token;
            // Brackets come off before the dots are looked at, so "[N...]" is both optional and
            // greedy. The size check leaves at least one character for the front() call below.
            if (word.size() > 2 && word.front() == '[' && word.back() == ']') {
                token.optional = true;
                word = word.substr(1, word.size() - 2);
            }
            if (word.size() > 3 && word.ends_with("...")) {
                token.greedy = true;
                word.resize(word.size() - 3);
            }
            const bool placeholder = std::isupper(static_cast<unsigned char>(word.front())) != 0;
            if (!placeholder) token.literals = splitOn(word, '|');
            // Happens for a word made of separators alone, such as "|".
            if (!placeholder && token.literals.empty()) throw bad("an empty word");
            if (token.greedy && !placeholder) throw bad("only a placeholder takes the rest");
            // With two greedy placeholders there would be no telling where one ends and the other
            // begins.
            if (token.greedy && greedy != kNone) throw bad("more than one placeholder takes the rest");
            if (!placeholder && greedy != kNone) throw bad("a literal word after the rest");
            if (sawOptional && !token.optional) throw bad("a required word after an optional one");
            sawOptional = sawOptional || token.optional;
            if (token.greedy) greedy = form.tokens.size();
            form.tokens.push_back(std::move(token));
        }
        if (form.tokens.empty()) throw bad("no command name");
        // An index equal to the token count means no greedy token; applySyntax relies on this.
        form.greedy = greedy == kNone ? form.tokens.size() : greedy;
        forms_.push_back(std::move(form));
    }
}

void DriverCall::applySyntax(const DriverSyntax& syntax) {
    const DriverSyntax::Form* chosen = nullptr;
    for (const auto& form : syntax.forms_) {
        bool matches = true;
        // Compares only words that are present and stand before the greedy token. A short line can
        // therefore match, and the first matching form wins, so the order of forms matters.
        for (std::size_t i = 0; i < form.tokens.size() && i < words_.size() && i < form.greedy; ++i) {
            const auto& literals = form.tokens[i].literals;
            if (!literals.empty() && std::find(literals.begin(), literals.end(), words_[i]) == literals.end()) {
                matches = false;
                break;
            }
        }
        if (matches) {
            chosen = &form;
            break;
        }
    }
    if (!chosen) return;
    const std::size_t count = words_.size();
    const std::size_t tokens = chosen->tokens.size();
    if (chosen->greedy >= tokens) {
        if (count > tokens) {
            // starts_[tokens] is the offset of the first word beyond the form, so the message
            // quotes the surplus as typed.
            throw DriverError("extra words after " + chosen->usage + ": '" + trimmed(line_.substr(starts_[tokens])) +
                              "'");
        }
        return;
    }
    const std::size_t first = chosen->greedy;
    // For "drag PATH... DX DY" first is 1 and after is 2. The line "drag a b 5 6" has 5 words, so
    // last is 2: words 1 to 2 become "a b", and "5" and "6" move to places 2 and 3.
    const std::size_t after = tokens - first - 1;
    // No word is left for the placeholder, so the command itself reports what is missing.
    if (count <= first + after) return;
    const std::size_t last = count - after - 1;
    if (last == first) return;
    words_[first] = line_.substr(starts_[first], starts_[last] + words_[last].size() - starts_[first]);
    words_.erase(words_.begin() + static_cast<std::ptrdiff_t>(first + 1),
                 words_.begin() + static_cast<std::ptrdiff_t>(last + 1));
    // Must mirror the erase on words_, or later offsets would belong to the wrong words.
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(first + 1),
                  starts_.begin() + static_cast<std::ptrdiff_t>(last + 1));
}

const std::string& DriverCall::word(std::size_t index, std::string_view what) const {
    if (index >= words_.size()) throw DriverError("missing " + std::string(what));
    return words_[index];
}

std::string DriverCall::restFrom(std::size_t index, std::string_view what) const {
    // Index 0 is refused because the text is measured from the end of the previous word.
    if (index >= words_.size() || index == 0) throw DriverError("missing " + std::string(what));
    // One separator after the previous word; anything beyond it belongs to the value.
    std::size_t previousEnd = starts_[index - 1] + words_[index - 1].size();
    // Stays within the line: word index exists, so at least one space follows the previous word.
    std::string rest = line_.substr(previousEnd + 1);
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.pop_back();
    return rest;
}

std::string DriverCall::wordsBetween(std::size_t first, std::size_t end, std::string_view what) const {
    // An empty range counts as missing, and so does one that begins at the command name.
    if (first == 0 || first >= end || end > words_.size()) throw DriverError("missing " + std::string(what));
    const std::size_t last = end - 1;
    return line_.substr(starts_[first], starts_[last] + words_[last].size() - starts_[first]);
}

int DriverCall::intWord(std::size_t index, std::string_view what) const {
    const std::string& w = word(index, what);
    int value = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
    // The whole word must be used, so "12x" fails, as does a value too large for int.
    if (ec != std::errc() || end != w.data() + w.size()) throw DriverError(std::string(what) + " must be an integer");
    return value;
}

double DriverCall::numberWord(std::size_t index, std::string_view what) const {
    const std::string& w = word(index, what);
    try {
        std::size_t used = 0;
        double value = std::stod(w, &used);
        // std::stod stops at the first character it can't use and accepts "inf" and "nan"; the two
        // checks reject both cases. Its own exceptions are swallowed to end in the same
        // DriverError.
        if (used == w.size() && std::isfinite(value)) return value;
    } catch (const std::exception&) {
    }
    throw DriverError(std::string(what) + " must be a number");
}

double DriverCall::numberWord(std::size_t index, std::string_view what, double min, double max) const {
    double value = numberWord(index, what);
    // Both bounds are allowed values. NaN would slip through these comparisons, but the call above
    // has already refused it.
    if (value < min || value > max) {
        throw DriverError(fmt::format("{} must be a number from {} to {}, not {}", what, min, max, value));
    }
    return value;
}

nlohmann::json DriverCall::frameAnswer() const {
    const GameClock& clock = world().clock();
    return {{"frame", clock.frameCount()}, {"time", clock.time()}};
}

} // namespace platform

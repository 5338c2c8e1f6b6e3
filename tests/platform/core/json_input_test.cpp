/*
 * Checks how JSON text is taken in: limits on depth and size, comments, error messages, and the
 * step from JSON numbers to int and float. The parsing tests go through parseJson and look at its
 * truth value and its error text, which has to name a place and stay short however large the
 * input. The number and description tests start from ready-made json values, so they do not depend
 * on those limits.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"

using namespace platform;
using nlohmann::json;

namespace {

// Gives depth opening marks followed by as many closing ones: nested(2) is "[[]]".
std::string nested(std::size_t depth, char open = '[', char close = ']') {
    return std::string(depth, open) + std::string(depth, close);
}

// A million nested lists once overflowed the stack of everything that copied or printed the value.
TEST(JsonInput, AMillionNestedListsAreRefusedNamingWhere) {
    JsonParse parse = parseJson(nested(1'000'000));
    EXPECT_FALSE(parse);
    EXPECT_TRUE(parse.value.is_discarded());
    // Columns count from 1 and every character is a bracket, so the 65th bracket, the first beyond
    // the limit, is at column 65.
    EXPECT_EQ(parse.error, "line 1, column 65: nested deeper than 64 levels");
}

TEST(JsonInput, DepthLimitCountsListsAndObjectsAlike) {
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    };
    std::string objects;
    // Each round opens one more object as the value of the last, with 1 at the centre. A list
    // around all 64 makes 65 levels, which shows that both kinds share one count.
    for (int i = 0; i < 64; ++i) objects += R"({"a":)";
    objects += "1" + std::string(64, '}');
    // In the last two cases 200 brackets stand inside a string. The escaped quote must not end
    // that string, or the brackets after it would count as nesting.
    const Case cases[] = {
        {"64 lists", nested(64), true},
        {"65 lists", nested(65), false},
        {"64 objects", objects, true},
        {"65 objects", "[" + objects + "]", false},
        // Brackets inside a text are no nesting.
        {"brackets in a text", R"([")" + std::string(200, '[') + R"("])", true},
        {"escaped quote before brackets", R"(["\")" + std::string(200, '[') + R"("])", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<bool>(parseJson(c.text)), c.accepted) << parseJson(c.text).error;
    }
}

TEST(JsonInput, CommentsAreSkippedWhenAllowedAndTheirBracketsDoNotCount) {
    const std::string text = "// [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\n"
                             "/* {{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{ */ {\"a\": [1]}";
    JsonParse parse = parseJson(text, kFileJsonLimits);
    ASSERT_TRUE(parse) << parse.error;
    // Only the object and its list are left, two levels deep, whatever the comments held.
    EXPECT_EQ(parse.value, json({{"a", {1}}}));
    // The same text is refused under the message limits, where comments are not allowed.
    EXPECT_FALSE(parseJson(text, kMessageJsonLimits));
}

TEST(JsonInput, TextsOverTheSizeLimitAreRefusedUnread) {
    JsonLimits limits;
    limits.maxBytes = 10;
    // This text has 9 bytes and the one below 11, on either side of the limit of 10.
    EXPECT_TRUE(parseJson("[1,2,3,4]", limits));
    JsonParse parse = parseJson("[1,2,3,4,5]", limits);
    EXPECT_FALSE(parse);
    EXPECT_EQ(parse.error, "11 bytes, more than the 10 allowed");
}

TEST(JsonInput, ErrorsNameLineAndColumnAndQuoteLittleOfTheText) {
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"bad literal", "{\n  \"a\": tru\n}", "line 2, column 11: syntax error while parsing value"},
        {"missing value", "{\"a\": }", "line 1, column 7: syntax error while parsing value"},
        {"trailing text", "[1] x", "line 1, column 5: syntax error while parsing value"},
        // A number too large for a double used to throw an exception of another kind than parse errors.
        {"number overflow", "[1e400]", "number overflow parsing '1e400'"},
        {"empty", "", "line 1, column 1: syntax error while parsing value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonParse parse = parseJson(c.text);
        EXPECT_FALSE(parse);
        EXPECT_NE(parse.error.find(c.expected), std::string::npos) << parse.error;
    }
    // The string never closes, so the parser has read a million characters when it fails. The
    // message must not repeat them, and neither does this test's own output.
    JsonParse unterminated = parseJson("[\"" + std::string(1'000'000, 'x'));
    EXPECT_FALSE(unterminated);
    EXPECT_LT(unterminated.error.size(), 300u) << unterminated.error.substr(0, 300);
}

TEST(JsonInput, ParseOrLogNamesTheSource) {
    log::clearRecent();
    // The text ends after one character, so the error is placed just past it, at column 2.
    EXPECT_FALSE(parseJsonOrLog("{", "scene", "Scenes/Broken"));
    auto lines = log::recent(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, log::Level::Error);
    EXPECT_NE(lines[0].text.find("scene 'Scenes/Broken' is not usable JSON: line 1, column 2"), std::string::npos)
        << lines[0].text;
}

TEST(JsonInput, NumbersAreTakenOnlyWhereTheyFit) {
    struct Case {
        const char* text;
        std::optional<int> asInt;
        std::optional<float> asFloat;
    };
    // Several values would turn into believable numbers if merely cut to 32 bits: 4294967297 is
    // 2^32 + 1 and would become 1, and 18446744073709551615 would become -1. As floats these large
    // values are accepted with rounding; 1e39 is refused because a float ends near 3.4e38. Texts
    // and booleans are never read as numbers.
    const Case cases[] = {
        {"0", 0, 0.0f},
        {"-2147483648", std::numeric_limits<int>::min(), -2147483648.0f},
        {"2147483647", std::numeric_limits<int>::max(), 2147483647.0f},
        {"2147483648", std::nullopt, 2147483648.0f},
        {"4294967297", std::nullopt, 4294967297.0f},
        {"-9223372036854775808", std::nullopt, -9223372036854775808.0f},
        {"18446744073709551615", std::nullopt, 18446744073709551615.0f},
        {"1.5", std::nullopt, 1.5f},
        {"3e38", std::nullopt, 3e38f},
        {"1e39", std::nullopt, std::nullopt},
        {"-1e39", std::nullopt, std::nullopt},
        {"\"1\"", std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Uses the library's parser directly, so that only the two conversions are under test.
        json value = json::parse(c.text);
        EXPECT_EQ(jsonToInt(value), c.asInt);
        EXPECT_EQ(jsonToFloat(value), c.asFloat);
    }
}

TEST(JsonInput, DescriptionsStayShort) {
    EXPECT_EQ(describeJson(json(1e39)), "the number 1e+39");
    EXPECT_EQ(describeJson(json::array({1, 2, 3})), "a list of 3");
    EXPECT_EQ(describeJson(json::object()), "an object of 0 keys");
    EXPECT_EQ(describeJson(json("abc")), "the text \"abc\"");
    EXPECT_LT(describeJson(json(std::string(5'000'000, 'x'))).size(), 100u);
    // A cut never splits a character.
    EXPECT_EQ(clipText("aé", 2), "a… (3 bytes)");
}

} // namespace

#include <gtest/gtest.h>

#include <cmath>

#include "platform/host/host_value.hpp"

using namespace platform;
using namespace std::string_literals;

namespace {

TEST(HostValueConversion, ReadsOneKindAsAnother) {
    struct Case {
        HostValue value;
        std::optional<std::string> text;
        std::optional<int> number;
        std::optional<bool> flag;
    };
    const Case cases[] = {
        {"1"s, "1", 1, true},
        {"0"s, "0", 0, false},
        {"-1"s, "-1", -1, true},
        {"true"s, "true", 1, true},
        {"false"s, "false", 0, false},
        {""s, "", std::nullopt, false},
        {" 1"s, " 1", std::nullopt, std::nullopt},
        {"1.5"s, "1.5", std::nullopt, std::nullopt},
        {"99999999999"s, "99999999999", std::nullopt, std::nullopt},
        {"desktop"s, "desktop", std::nullopt, std::nullopt},
        {1, "1", 1, true},
        {0, "0", 0, false},
        {true, "1", 1, true},
        {false, "0", 0, false},
        {2.6f, "2.6", 3, true},
        {0.0f, "0", 0, false},
        {3e10f, "30000000000", std::nullopt, true},
        {std::nanf(""), "nan", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describeValue(c.value));
        EXPECT_EQ(asText(c.value), c.text);
        EXPECT_EQ(asInt(c.value), c.number);
        EXPECT_EQ(asBool(c.value), c.flag);
    }
}

} // namespace

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/core/color_parse.hpp"

using namespace platform;

namespace {

struct ColorCase {
    const char* text;
    std::optional<Color32> expected;
};

void PrintTo(const ColorCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

constexpr Color32 kOrange{255, 136, 0, 255};

class HexColor : public ::testing::TestWithParam<ColorCase> {};

TEST_P(HexColor, ReadsSixOrEightDigitsAfterOptionalMarkers) {
    EXPECT_EQ(parseHexColor(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Core, HexColor,
    ::testing::Values(
        // Markers: none, '#', "0x" in either case, both, and anywhere among the digits.
        ColorCase{"FF8800", kOrange}, ColorCase{"#FF8800", kOrange}, ColorCase{"0xFF8800", kOrange},
        ColorCase{"0XFF8800", kOrange}, ColorCase{"#0x00000000", Color32{0, 0, 0, 0}}, ColorCase{"FF#88#00", kOrange},
        // Case, alpha, and a leading zero digit that is not a marker.
        ColorCase{"ff8800", kOrange}, ColorCase{"#ff800040", Color32{255, 128, 0, 64}},
        ColorCase{"FF880080", Color32{255, 136, 0, 128}}, ColorCase{"#00FF0A", Color32{0, 255, 10, 255}},
        // Whitespace around the text goes; among the digits it does not.
        ColorCase{" \t#FF8800\r\n", kOrange}, ColorCase{"FF 8800", std::nullopt},
        // Seven digits is neither form: the spare digit must not be read as half an alpha byte.
        ColorCase{"FF88000", std::nullopt}, ColorCase{"#FF8000F", std::nullopt},
        // Short forms are not colours; nor are too many digits.
        ColorCase{"FFF", std::nullopt}, ColorCase{"FF88", std::nullopt}, ColorCase{"#FF80", std::nullopt},
        ColorCase{"FF8800FF00", std::nullopt},
        // Digits that are not hex, and texts without digits.
        ColorCase{"GG8800", std::nullopt}, ColorCase{"#FF88-0", std::nullopt}, ColorCase{"orange", std::nullopt},
        ColorCase{"#", std::nullopt}, ColorCase{"0x", std::nullopt}, ColorCase{"", std::nullopt},
        ColorCase{"   ", std::nullopt}));

} // namespace

/*
 * Runs a table of markup strings through parseRichText and stripRichText, which must agree on what
 * counts as a tag, then checks the helpers that detect tags or remove just the colour ones.
 */
#include <gtest/gtest.h>

#include "platform/core/rich_text.hpp"

using namespace platform;

namespace {

const Color kRed(Color32(255, 0, 0));
const Color kGold(Color32(0xFF, 0xD5, 0x4A));
// Alpha comes last in the eight-digit form, so #0000FF80 is blue at alpha 0x80.
const Color kHalfBlue(Color32(0, 0, 0xFF, 0x80));

TEST(RichText, TagsBecomeSpansAndEverythingElseStaysText) {
    struct Case {
        const char* markup;
        // A span's last two members are colour and size; nullopt and 0 mean that no such tag
        // applies there. Nested tags inherit: red inside size 40 keeps 40.
        std::vector<TextSpan> spans;
        const char* plain;
    } cases[] = {
        {"plain", {{"plain", std::nullopt, 0}}, "plain"},
        {"获得 <color=#FFD54A>+50</color> 金币",
         {{"获得 ", {}, 0}, {"+50", kGold, 0}, {" 金币", {}, 0}},
         "获得 +50 金币"},
        {"<size=40>Big <color=red>red</color></size> small",
         {{"Big ", {}, 40}, {"red", kRed, 40}, {" small", {}, 0}},
         "Big red small"},
        {"<color=#0000FF80>half</color>", {{"half", kHalfBlue, 0}}, "half"},
        {"<color=red>open to the end", {{"open to the end", kRed, 0}}, "open to the end"},
        {"<color=red>a<color=#FFD54A>b</color>c</color>", {{"a", kRed, 0}, {"b", kGold, 0}, {"c", kRed, 0}}, "abc"},
        {"<b>bold</b> and <i>slanted</i>", {{"bold and slanted", {}, 0}}, "bold and slanted"},
        {"1 < 2 > 0", {{"1 < 2 > 0", {}, 0}}, "1 < 2 > 0"},
        {"</color>x<u>y</u>", {{"</color>x<u>y</u>", {}, 0}}, "</color>x<u>y</u>"},
        {"<color=nope>x</color>", {{"<color=nope>x</color>", {}, 0}}, "<color=nope>x</color>"},
        {"<size=0>x<size=-3>y<size=big>", {{"<size=0>x<size=-3>y<size=big>", {}, 0}}, "<size=0>x<size=-3>y<size=big>"},
        {"<color=#12345>x", {{"<color=#12345>x", {}, 0}}, "<color=#12345>x"},
        {"<color=red></color>", {}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseRichText(c.markup), c.spans) << c.markup;
        EXPECT_EQ(stripRichText(c.markup), c.plain) << c.markup;
    }
    // Detection wants a tag the parser acts on, so a lone less-than sign and the unsupported u tag
    // do not count.
    EXPECT_FALSE(hasRichTextTags("1 < 2 and <u>"));
    EXPECT_TRUE(hasRichTextTags("a <b>b</b>"));
    EXPECT_EQ(stripColorTags("<size=30>a<color=red>b</color></size>"), "<size=30>ab</size>");
}

} // namespace

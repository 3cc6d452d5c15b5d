/*
 * Tests the text helpers: ParseLeadingInt reads like atoi but saturates at the int32 limits, the
 * I-prefixed comparisons ignore the case of ASCII letters, and the UTF converters round-trip text
 * and replace each malformed byte sequence with U+FFFD.
 */
#include "text/strings.h"

#include <gtest/gtest.h>

namespace knr {
namespace {

TEST(ParseLeadingInt, FollowsTheAtoiRule) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    // Leading whitespace and one sign are accepted, reading stops at the first non-digit, and
    // values out of range saturate; 0x10 gives 0 because the x ends the digits after the leading
    // 0.
    const Case cases[] = {
        {"12", 12},
        {"  7x", 7},
        {"-3", -3},
        {"+4", 4},
        {"abc", 0},
        {"", 0},
        {"\t\n 9", 9},
        {"--1", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483648},
        {"0x10", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseLeadingInt(c.text), c.expected) << c.text;
}

TEST(CaseFolding, ComparesAsciiLettersIgnoringCase) {
    EXPECT_TRUE(IEquals("/SS", "/ss"));
    // IEquals needs equal lengths, and IStartsWith fails when the prefix is longer than the text.
    EXPECT_FALSE(IEquals("/ss", "/ssl"));
    EXPECT_TRUE(IStartsWith("/LOGLEVEL:target", "/loglevel:"));
    EXPECT_FALSE(IStartsWith("/log", "/log:"));
    EXPECT_EQ(ToUpperAscii("enu"), "ENU");
}

TEST(Utf, RoundTripsAndReplacesMalformedBytes) {
    const std::string text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, ä, €, emoji
    EXPECT_EQ(Utf8ToCodePoints(text), (std::u32string{U'a', 0xE4, 0x20AC, 0x1F600}));
    // Five UTF-16 units for four code points, because the last one lies above U+FFFF and needs a
    // surrogate pair.
    EXPECT_EQ(Utf8ToUtf16(text).size(), 5u);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    // A lone lead byte and an invalid byte each become one replacement character, and decoding
    // resumes at the following byte, as the z shows.
    EXPECT_EQ(Utf8ToCodePoints("\xC3"), std::u32string{0xFFFD});
    EXPECT_EQ(Utf8ToCodePoints("\xFFz"), (std::u32string{0xFFFD, U'z'}));
}

}  // namespace
}  // namespace knr

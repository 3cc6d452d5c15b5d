#include "log/html_escape.h"

#include <gtest/gtest.h>

namespace knr {
namespace {

struct EscapeCase {
    const char* input;
    const char* expected;
};

TEST(EscapeForHtml, Table) {
    const EscapeCase cases[] = {
        {"plain", "plain"},
        {"gr\xC3\xBC\xC3\x9F", "gr&#252;&#223;"},  // U+00FC, U+00DF
        {"a\xC2\x80z", "a\xC2\x80z"},              // 128 itself stays
        {"a\xC2\x81z", "a&#129;z"},                // 129 becomes an entity
        {"\xF0\x9F\x98\x80", "&#128512;"},         // one entity per code point
        {"a & b", "a &amp; b"},
        {"&amp; stays", "&amp; stays"},
        {"&#252;", "&#252;"},
        {"&abcdef;x", "&abcdef;x"},        // ";" seven characters on
        {"&abcdefg;x", "&amp;abcdefg;x"},  // eight: escaped, rest char by char
        {"&", "&amp;"},
        {"<a href=\"x&y\">\xC3\xBC</a>", "<a href=\"x&y\">&#252;</a>"},
        {"<script>if (a && b) x = '\xC3\xBC';</script>&", "<script>if (a && b) x = '\xC3\xBC';</script>&amp;"},
        {"<style>p::after{content:'&'}</style>", "<style>p::after{content:'&'}</style>"},
        {"<SCRIPT>a & b</SCRIPT>", "<SCRIPT>a &amp; b</SCRIPT>"},
        {"<script>\xC3\xBC", "<script>\xC3\xBC"},              // unclosed block to the end
        {"<b unclosed \xC3\xBC &", "<b unclosed \xC3\xBC &"},  // unclosed tag to the end
    };
    for (const EscapeCase& c : cases) EXPECT_EQ(EscapeForHtml(c.input), c.expected) << c.input;
}

TEST(HtmlText, OutsideValuesCannotAddMarkup) {
    EXPECT_EQ(HtmlText("<img src=x onerror=\"a\">&b"), "&lt;img src=x onerror=&quot;a&quot;&gt;&amp;b");
    // The report's escaping keeps these entities as they are.
    EXPECT_EQ(EscapeForHtml(HtmlText("a<b>&c")), "a&lt;b&gt;&amp;c");
}

TEST(ImagePathForHtml, KeepsPathsAndEncodesWhatWouldBreakTheUrl) {
    EXPECT_EQ(ImagePathForHtml("/opt/knr/template/"), "/opt/knr/template/");
    EXPECT_EQ(ImagePathForHtml("/my docs/#1?\"%/"), "/my%20docs/%231%3F%22%25/");
    EXPECT_EQ(ImagePathForHtml("/\xC3\xBC/"), "/%C3%BC/");
}

}  // namespace
}  // namespace knr

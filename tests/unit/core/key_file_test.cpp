/*
 * Tests the key-file reader. KeyFileLines hands out each line with surrounding blanks and a
 * trailing carriage return removed, and skips blank lines and lines whose first non-blank
 * character is #. SplitKeyFileEntry cuts a line at its first = into a trimmed key and value, or
 * gives nothing when there is no =. IsKeyFileGroup tells bracketed group headers from entries.
 */
#include "text/key_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace knr {
namespace {

// Calls Next until it returns an empty optional, so each case compares the whole sequence of lines
// at once.
std::vector<std::string> LinesOf(std::string_view text) {
    std::vector<std::string> lines;
    KeyFileLines reader(text);
    while (const std::optional<std::string_view> line = reader.Next()) lines.emplace_back(*line);
    return lines;
}

TEST(KeyFile, LinesAreTrimmedAndCommentsAndBlankLinesPassedOver) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // The third case mixes CRLF and LF endings, tabs after a value and an indented comment; the
    // last line has no line ending and must still be returned.
    const Case cases[] = {
        {"", {}},
        {"\n\r\n \t\n", {}},
        {"[Group]\r\n  Key = a value \t\r\n# a comment\n  # indented comment\nlast",
         {"[Group]", "Key = a value", "last"}},
        {"a=b\n\n\nc", {"a=b", "c"}},
        {"x\r", {"x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(LinesOf(c.text), c.lines) << c.text;
}

TEST(KeyFile, EntriesSplitAtTheFirstEqualsSign) {
    struct Case {
        const char* line;
        std::optional<std::pair<std::string, std::string>> entry;
    };
    // Only the first = splits, so the URL keeps its later = in the value and loses its trailing
    // space; an empty key or an empty value still makes an entry.
    const Case cases[] = {
        {"Key=Value", std::pair{"Key", "Value"}}, {"URL = file:///a=b ", std::pair{"URL", "file:///a=b"}},
        {"Empty=", std::pair{"Empty", ""}},       {"=value", std::pair{"", "value"}},
        {"no equals sign", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<KeyFileEntry> entry = SplitKeyFileEntry(c.line);
        ASSERT_EQ(entry.has_value(), c.entry.has_value()) << c.line;
        if (entry) {
            EXPECT_EQ(entry->key, c.entry->first) << c.line;
            EXPECT_EQ(entry->value, c.entry->second) << c.line;
        }
    }
    // A line bracketed as a whole is a group header, but brackets inside an entry's value do not
    // make one.
    EXPECT_TRUE(IsKeyFileGroup("[Desktop Entry]"));
    EXPECT_FALSE(IsKeyFileGroup("Name=[x]"));
}

}  // namespace
}  // namespace knr

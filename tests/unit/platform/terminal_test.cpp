/*
 * Checks that PrintableText turns control characters in outside text into question marks.
 */
#include "platform/terminal.h"

#include <gtest/gtest.h>

namespace knr::platform {
namespace {

TEST(Terminal, ControlCharactersFromOutsideBecomeQuestionMarks) {
    // Both bytes of the C1 character become one '?', and the literal is split so its hex escape
    // stops before 31m.
    const std::pair<std::string, std::string> cases[] = {
        {"plain /path/file.txt", "plain /path/file.txt"},
        {"evil\x1b]2;owned\x07name", "evil?]2;owned?name"},
        {"tab\tnew\nline\rdel\x7f", "tab?new?line?del?"},
        {"c1 \xc2\x9b"
         "31m",
         "c1 ?31m"},
        {"umlaut \xc3\xa4 and \xc2\xa0 stay", "umlaut \xc3\xa4 and \xc2\xa0 stay"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(PrintableText(text), expected);
}

}  // namespace
}  // namespace knr::platform

/*
 * Checks that FormatText fills a printf-style pattern when the argument count and kinds match its
 * conversions, and otherwise returns the pattern itself, untouched.
 */
#include "foundation/format_text.h"

#include <gtest/gtest.h>

namespace knr {
namespace {

TEST(FormatText, FormatsMatchingConversions) {
    EXPECT_EQ(FormatText("Drive: %C iShredAlgo: %d", 'C', 3), "Drive: C iShredAlgo: 3");
    EXPECT_EQ(FormatText("%ws will shred %d files", std::string("Kelnor Shredder"), 12),
              "Kelnor Shredder will shred 12 files");
    EXPECT_EQ(FormatText("Error: %u.", 2u), "Error: 2.");
    EXPECT_EQ(FormatText("%02d:%02d 100%%", 5, 7), "05:07 100%");
    // A 2000-character argument must come back whole, so the result's length follows the arguments
    // rather than any fixed limit.
    EXPECT_EQ(FormatText("%s", std::string(2000, 'x')).size(), 2000u);
}

TEST(FormatText, AnswersTheTextUnchangedWhenConversionsDoNotMatch) {
    // Each case has one fault: two conversions with one argument, an int for %s, a conversion with
    // no argument, a lone trailing %, and %n, which is refused rather than carried out.
    const char* cases[] = {"missing %d %d", "wrong %s", "extra %d", "dangling %", "%n attack"};
    EXPECT_EQ(FormatText(cases[0], 1), cases[0]);
    EXPECT_EQ(FormatText(cases[1], 1), cases[1]);
    EXPECT_EQ(FormatText(cases[2]), cases[2]);
    EXPECT_EQ(FormatText(cases[3], 1), cases[3]);
    EXPECT_EQ(FormatText(cases[4], 1), cases[4]);
    EXPECT_EQ(FormatText("no conversion", 1), "no conversion") << "an unused argument is a mismatch";
}

}  // namespace
}  // namespace knr

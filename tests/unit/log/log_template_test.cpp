/*
 * Tests CheckTemplate, which names the TemplateFault of a template page, and TemplatePage, which
 * normalises the page's line ends before the check.
 */
#include "log/log_template.h"

#include <gtest/gtest.h>

#include <string>

#include "log/builtin_template.h"

namespace knr {
namespace {

TEST(LogTemplateTest, CheckFindsEveryDamageThatKeepsLogsFromVerifying) {
    const std::string row =
        "<table>\n<!--TABLE_ROW_START-->\n<tr><td><!--SRC_FILE_PATH--></td></tr>\n<!--TABLE_ROW_END-->\n</table>\n";
    // A sound hash line holds both markers on one line, opening first, with the digest placeholder
    // last in the block. It appears exactly once and lies outside the row markers.
    const std::string hash = "<p><!--HASH--><!--VAR_TEXT_HASH--> <!--VAR_HASH--><!--/HASH--></p>\n";
    struct Case {
        const char* name;
        std::string page;
        TemplateFault fault;
    };
    // The sound cases show that the hash line may stand before or after the rows. Each other case
    // holds one fault and expects that fault.
    const Case cases[] = {
        {"sound", "<html>\n" + row + hash + "</html>\n", TemplateFault::None},
        {"hash line before the rows", hash + row, TemplateFault::None},
        {"empty", "", TemplateFault::Empty},
        {"blank lines only", "\n \n\t\n", TemplateFault::Empty},
        {"no hash line", "<html>\n" + row + "</html>\n", TemplateFault::NoHashLine},
        {"split over two lines", "<p><!--HASH--><!--VAR_HASH-->\n<!--/HASH--></p>\n", TemplateFault::SplitHash},
        {"closing marker first", "<p><!--/HASH--><!--VAR_HASH--><!--HASH--></p>\n", TemplateFault::SplitHash},
        {"opening marker only", "<p><!--HASH--><!--VAR_HASH--></p>\n", TemplateFault::SplitHash},
        {"closing marker only", "<p><!--VAR_HASH--><!--/HASH--></p>\n", TemplateFault::SplitHash},
        {"doubled", row + hash + hash, TemplateFault::DoubleHash},
        {"no digest placeholder", "<p><!--HASH--><!--VAR_TEXT_HASH--><!--/HASH--></p>\n", TemplateFault::NoDigestPlace},
        {"digest not last", "<p><!--HASH--><!--VAR_HASH--> <!--VAR_TEXT_HASH--><!--/HASH--></p>\n",
         TemplateFault::NoDigestPlace},
        {"hash line inside the row", "<!--TABLE_ROW_START-->\n" + hash + "<!--TABLE_ROW_END-->\n",
         TemplateFault::HashInRow},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckTemplate(c.page), c.fault) << c.name;
}

TEST(LogTemplateTest, PageHasLinesEndingInNewlineAndTheBuiltInTemplateIsSound) {
    // CR LF becomes LF and the last line gains a newline. An empty page stays empty.
    EXPECT_EQ(TemplatePage("a\r\nb\nc"), "a\nb\nc\n");
    EXPECT_EQ(TemplatePage(""), "");
    ASSERT_FALSE(BuiltinTemplate().empty());
    // The built-in template passes the check after the same normalisation.
    EXPECT_EQ(CheckTemplate(TemplatePage(BuiltinTemplate())), TemplateFault::None);
}

}  // namespace
}  // namespace knr

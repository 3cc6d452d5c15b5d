// The manual page and the completion scripts are made from the help text and the command
// table: every command row, option and method shows up in them, set in roff or in the
// shell's quoting.
#include <gtest/gtest.h>

#include <string>

#include "app/command_table.h"
#include "app/man_page.h"
#include "app/shell_completion.h"
#include "app/usage_text.h"

namespace knr {
namespace {

// Catalog stand-in: every key answers itself, so each text can be traced to its key.
std::string KeyText(std::string_view key) { return std::string(key); }

TEST(ReferenceFiles, ManPageHasEveryCommandRowAsATaggedParagraph) {
    const std::string page = ManPage(KeyText, "1.2.3.4");
    EXPECT_EQ(page.rfind(".TH KNRSHRED 1 \"\" \"knrshred 1.2.3.4\"", 0), 0u);
    for (const CommandRow& row : CommandTable()) {
        if (row.word.empty() || row.word == "-h" || row.word == "--help") continue;  // "-h" joins "/?"
        std::string label = RoffEscape(row.word);
        if (!row.arguments.empty()) label += " " + RoffEscape(LocalizedArguments(row.arguments, KeyText));
        EXPECT_NE(page.find(".B " + label), std::string::npos) << row.word;
        EXPECT_NE(page.find(std::string(row.helpKey)), std::string::npos) << row.helpKey;
    }
    for (const char* expected :
         {".TP\n.B /force\ncmd_help_option_force\n", ".TP\n.B 12\n", "shred_algo_12\n", ".SS cmd_help_exit_codes\n",
          ".SH man_section_notes\n", "man_note_cow", ".B /?, \\-h, \\-\\-help\ncmd_help_help\n"})
        EXPECT_NE(page.find(expected), std::string::npos) << expected;
}

// Placeholders of the argument syntax come from the catalog; one without a text stays.
TEST(ReferenceFiles, PlaceholdersAreShownInTheUsersLanguage) {
    const auto german = [](std::string_view key) {
        if (key == "cmd_help_arg_algorithm") return std::string("Methode");
        if (key == "cmd_help_arg_yyyy_mm_dd") return std::string("JJJJ-MM-TT");
        return std::string();
    };
    const std::pair<std::string_view, std::string> cases[] = {
        {"<algorithm> <YYYY-MM-DD> <folder>...", "<Methode> <JJJJ-MM-TT> <folder>..."},
        {"[/log:<log file>] [--] <algorithm>", "[/log:<log file>] [--] <Methode>"},
        {"[remove]", "[remove]"},
        {"a <algorithm", "a <algorithm"},
        {"", ""},
    };
    for (const auto& [syntax, shown] : cases) EXPECT_EQ(LocalizedArguments(syntax, german), shown) << syntax;
}

TEST(ReferenceFiles, RoffEscapingAndCompletionLists) {
    EXPECT_EQ(RoffEscape("a-b\\c"), "a\\-b\\ec");
    EXPECT_EQ(RoffEscape(".hidden"), "\\&.hidden");
    EXPECT_EQ(RoffEscape("'quoted"), "\\&'quoted");

    const std::string script =
        CompletionScript("W=@COMMANDS@\nI=(@COMMAND_ITEMS@)\nM=(@METHODS@)\n", [](std::string_view key) {
            return key == "shred_algo_0" ? std::string("Fast: it's one pass") : std::string(key);
        });
    EXPECT_NE(script.find("W=/setup /r /rk "), std::string::npos) << script;
    EXPECT_NE(script.find(" --integrate\n"), std::string::npos);
    EXPECT_NE(script.find("'/ss:cmd_help_ss'"), std::string::npos);
    EXPECT_NE(script.find("M=('0:Fast\\: it'\\''s one pass' '1:shred_algo_1'"), std::string::npos) << script;
    EXPECT_NE(script.find("'12:shred_algo_12')"), std::string::npos);
}

}  // namespace
}  // namespace knr

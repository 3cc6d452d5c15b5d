// The command table: matching ignores letter case and falls through to the shred dialog, the
// windows' exit codes, and the help text made from it, which names every command, option and
// exit code with texts in every catalog.
// The tables of this file are aligned by hand.
// clang-format off
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/command_rows.h"
#include "app/command_table.h"
#include "app/usage_text.h"
#include "foundation/format_text.h"
#include "language/catalog.h"
#include "knr/abi/shredding.h"
#include "unit/platform/temp_folder.h"

namespace knr {
namespace {

TEST(CommandTableTest, WordsMatchIgnoringCaseAndEveryOtherWordOpensTheShredDialog) {
    const std::pair<const char*, const char*> cases[] = {
        {"/SS", "/ss"},           {"/Ssl", "/ssl"},       {"/SSOTND", "/ssotnd"}, {"/CheckLog", "/checklog"},
        {"/RK", "/rk"},           {"/l", "/l"},           {"--HELP", "--help"},   {"-H", "-h"},
        {"/?", "/?"},             {"--version", "--version"},
        {"/s", ""},               {"/sk", ""},            {"/sss", ""},          {"/home/u/file", ""},
        {"report.pdf", ""},       {"", ""},               {"/ss ", ""},
    };
    for (const auto& [word, row] : cases) EXPECT_EQ(FindCommand(word).word, row) << "'" << word << "'";
    EXPECT_EQ(FindCommand("/home/u/file").run, &RunShredDialog);
}

TEST(CommandTableTest, EveryWordHasOneRowAndTheCatchAllComesLast) {
    std::set<std::string> words;
    const auto table = CommandTable();
    for (size_t i = 0; i + 1 < table.size(); ++i) {
        EXPECT_FALSE(table[i].word.empty()) << "row " << i;
        EXPECT_TRUE(words.insert(std::string(table[i].word)).second) << table[i].word << " twice";
    }
    EXPECT_TRUE(table.back().word.empty());
}

// The dispatcher reads a row's method at methodItem once the row's item count is met, so the
// item must lie within that count; a command stops one way only; the windows' rows (those
// that end with 100 and the dialogs named in the help) open the windows before their
// handler runs.
TEST(CommandTableTest, FlagsAskOnlyForWhatTheRowGuarantees) {
    for (const CommandRow& row : CommandTable()) {
        SCOPED_TRACE(std::string(row.word));
        if (row.Has(kTakesMethod)) {
            EXPECT_LT(row.methodItem, static_cast<size_t>(row.items));
        }
        EXPECT_FALSE(row.Has(kStopsBetweenFiles) && row.Has(kStopsAfterBlock));
    }
    for (std::string_view word : HundredExitWords()) EXPECT_TRUE(FindCommand(word).Has(kOpensWindow)) << word;
    for (const char* word : {"/r", "/w", "/s", "/home/u/file"}) EXPECT_TRUE(FindCommand(word).Has(kOpensWindow)) << word;
    for (const char* word : {"/ss", "/rs", "/ws", "/stfs", "/checklog", "--help"})
        EXPECT_FALSE(FindCommand(word).Has(kOpensWindow)) << word;
}

lang::Catalog LoadCatalog(const char* language) {
    lang::Catalog catalog;
    catalog.Add(test::ReadFile(std::string(KNR_SOURCE_DIR) + "/data/lang/" + language + ".txt"));
    return catalog;
}

// The help, made with the English catalog, shows every command word, every option of the
// shred commands and every exit code; each key it asks has an English and a German text,
// except the one after the last failure code, where the list of failure codes ends.
TEST(CommandTableTest, HelpListsEveryCommandOptionAndExitCodeWithTextsInEveryCatalog) {
    const lang::Catalog english = LoadCatalog("enu");
    const lang::Catalog german = LoadCatalog("deu");
    std::set<std::string> asked;
    const std::string usage = UsageText([&](std::string_view key) {
        asked.emplace(key);
        return english.Expanded(key);
    });
    for (const CommandRow& row : CommandTable()) {
        if (!row.word.empty()) {
            EXPECT_NE(usage.find(std::string(row.word)), std::string::npos) << row.word;
        }
        EXPECT_TRUE(asked.count(std::string(row.helpKey))) << row.helpKey;
    }
    for (const char* option : {"/force", "/leave", "/loglevel:target", "/log:", "--"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_NE(usage.find(english.Expanded("shred_algo_12")), std::string::npos);

    int32_t lastCode = 0;
    for (int32_t code = kKnrShredNotFound; !english.Expanded("error_shred" + std::to_string(code)).empty(); ++code) {
        lastCode = code;
        const std::string line = FormatText("    %2d", code);
        const std::string text = english.Expanded("error_shred" + std::to_string(code));
        EXPECT_NE(usage.find(line + std::string(18 - line.size(), ' ') + text + "\n"), std::string::npos) << code;
    }
    EXPECT_GE(lastCode, kKnrShredCopyOnWrite);
    EXPECT_NE(usage.find(FormatText("\n  2..%d ", lastCode)), std::string::npos) << usage;
    const std::pair<const char*, const char*> exitLines[] = {
        {"0", "cmd_help_exit_0"},         {"1", "cmd_help_exit_1"},
        {"2, 3, ...", "cmd_help_exit_nas"}, {"128+signal", "cmd_help_exit_interrupted"},
        {"-1 (255)", "cmd_help_exit_minus_1"},
    };
    for (const auto& [label, key] : exitLines) {
        const std::string line = "  " + std::string(label);
        EXPECT_NE(usage.find("\n" + line + std::string(14 - line.size(), ' ') + english.Expanded(key) + "\n"),
                  std::string::npos)
            << label;
    }
    EXPECT_NE(usage.find("\n  100         /rk, /wk, /sk, /sdk, "), std::string::npos) << usage;

    for (const std::string& key : asked) {
        if (key == "error_shred" + std::to_string(lastCode + 1)) continue;
        EXPECT_FALSE(english.Expanded(key).empty()) << key << " has no text in enu.txt";
        EXPECT_FALSE(german.Expanded(key).empty()) << key << " has no text in deu.txt";
    }
}

// The windows "/rk", "/wk", "/sk" and "/sdk" end with 100 in any letter case; every other
// command word with -1.
TEST(CommandTableTest, WindowExitCodes) {
    const std::pair<const char*, int32_t> cases[] = {
        {"/rk", 100}, {"/WK", 100}, {"/sk", 100}, {"/SDK", 100}, {"/r", -1}, {"/w", -1}, {"/s", -1}, {"/sd", -1},
        {"/home/u/file", -1}, {"", -1},
    };
    for (const auto& [word, code] : cases) EXPECT_EQ(WindowExitCode(word), code) << word;
}

}  // namespace
}  // namespace knr
// clang-format on

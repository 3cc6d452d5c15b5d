// The command table: matching ignores letter case and falls through to the shred dialog, and
// the help text made from it names every command and option with texts in every catalog.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/command_rows.h"
#include "app/command_table.h"
#include "app/usage_text.h"
#include "language/catalog.h"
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

// The help asks for keys; each must have an English and a German text, and the help must
// show every command word and every option of the shred commands.
TEST(CommandTableTest, HelpListsEveryCommandAndOptionWithTextsInEveryCatalog) {
    std::set<std::string> asked;
    const std::string usage = UsageText([&asked](std::string_view key) {
        asked.emplace(key);
        return "<" + std::string(key) + ">";
    });
    for (const CommandRow& row : CommandTable()) {
        if (!row.word.empty()) {
            EXPECT_NE(usage.find(std::string(row.word)), std::string::npos) << row.word;
        }
        EXPECT_TRUE(asked.count(std::string(row.helpKey))) << row.helpKey;
    }
    for (const char* option : {"/force", "/leave", "/loglevel:target", "/log:", "--"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_NE(usage.find("<shred_algo_12>"), std::string::npos);
    EXPECT_NE(usage.find("130"), std::string::npos);

    for (const char* language : {"enu", "deu"}) {
        lang::Catalog catalog;
        catalog.Add(test::ReadFile(std::string(KNR_SOURCE_DIR) + "/data/lang/" + language + ".txt"));
        for (const std::string& key : asked)
            EXPECT_FALSE(catalog.Expanded(key).empty()) << key << " has no text in " << language << ".txt";
    }
}

}  // namespace
}  // namespace knr

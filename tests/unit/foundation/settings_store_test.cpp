/*
 * Tests the settings store against hive files in a temporary folder: round trips of 32-bit numbers
 * in each hive, which value types and text lengths count as found, reading missing or damaged
 * hives, writing when the hive path is a folder, two processes writing at once, and the product
 * key built from neutral texts. Each call names a hive by a machine flag, a key path and a value
 * name. ReadNumber and ReadText return a found flag with the value, and WriteNumber returns zero
 * or an errno value.
 */
#include "foundation/settings_store.h"

#include "foundation/text_service.h"
#include "unit/foundation/hive_fixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace knr {
namespace {

// Key path without a hive prefix; the machine flag of each call picks the hive file.
constexpr char kKey[] = "Software\\Tolvane\\Kelnor Shredder\\Settings";

class SettingsStoreTest : public test::HiveFixture {};

TEST_F(SettingsStoreTest, NumbersRoundTripInEachHive) {
    for (const bool machine : {true, false}) {
        // Covers zero, one, minus one and both 32-bit ends; the lowest is written as -2147483647 -
        // 1 because 2147483648 does not fit an int. Reading "shredlog" after writing "ShredLog"
        // shows value names match regardless of case.
        for (const int32_t value : {0, 1, -1, 2147483647, -2147483647 - 1}) {
            ASSERT_EQ(SettingsStore::WriteNumber(value, machine, kKey, "ShredLog"), 0);
            const NumberRead read = SettingsStore::ReadNumber(machine, kKey, "shredlog");
            EXPECT_TRUE(read.found);
            EXPECT_EQ(read.value, value);
        }
    }
    // Each hive is its own file: the machine value is not the user value.
    ASSERT_EQ(SettingsStore::WriteNumber(5, true, kKey, "OnlyMachine"), 0);
    EXPECT_FALSE(SettingsStore::ReadNumber(false, kKey, "OnlyMachine").found);
}

TEST_F(SettingsStoreTest, TypesAndTheTextLimitDecideWhatIsFound) {
    const std::string emoji = "\xF0\x9F\x94\x92";  // one code point, two UTF-16 units
    std::string twoUnits129;
    // 129 copies make 258 UTF-16 units, so one more "a" gives 259 units and one more emoji gives
    // 260, mirroring the Text259 and Text260 pair; Units259 is found at 517 bytes, so the limit
    // counts UTF-16 units, not bytes.
    for (int i = 0; i < 129; ++i) twoUnits129 += emoji;
    WriteMachine(std::string("[HKEY_LOCAL_MACHINE\\") + kKey + "]\n" + "\"Text259\"=\"" + std::string(259, 'a') +
                 "\"\n" + "\"Text260\"=\"" + std::string(260, 'a') + "\"\n" + "\"Units259\"=\"" + twoUnits129 +
                 "a\"\n" + "\"Units260\"=\"" + twoUnits129 + emoji + "\"\n" +
                 "\"NumberAsText\"=\"5\"\n"
                 "\"Number\"=dword:00000005\n"
                 "\"Binary\"=hex:05,00,00,00\n"
                 "\"Empty\"=\"\"\n");
    struct Case {
        const char* name;
        bool numberFound;
        bool textFound;
        size_t textBytes;
    };
    // Only the dword counts as a number, not the string "5" or the hex binary; text up to 259
    // units is found, 260 is not, and an empty string is found with size 0. The value stays 0
    // whenever nothing is found.
    const Case cases[] = {
        {"Text259", false, true, 259}, {"Text260", false, false, 0},     {"Units259", false, true, 129 * 4 + 1},
        {"Units260", false, false, 0}, {"NumberAsText", false, true, 1}, {"Number", true, false, 0},
        {"Binary", false, false, 0},   {"Empty", false, true, 0},        {"Missing", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NumberRead number = SettingsStore::ReadNumber(true, kKey, c.name);
        EXPECT_EQ(number.found, c.numberFound);
        EXPECT_EQ(number.value, c.numberFound ? 5 : 0);
        const TextRead text = SettingsStore::ReadText(kKey, c.name, true);
        EXPECT_EQ(text.found, c.textFound);
        EXPECT_EQ(text.text.size(), c.textBytes);
    }
}

TEST_F(SettingsStoreTest, MissingOrCorruptHivesReadAsMissing) {
    EXPECT_FALSE(SettingsStore::ReadNumber(true, kKey, "ShredAlgo").found);
    EXPECT_FALSE(SettingsStore::ReadText(kKey, "LogPath", false).found);
    // The length 11 (two control bytes, seven letters, newline and bracket) keeps the leading NUL,
    // which would end a plain C string.
    WriteUser(std::string("\x00\x01garbage\n[", 11) + "HKEY_CURRENT_USER\\" + kKey +
              "]\n\"ShredAlgo\"=dword:zz\n"
              "\"ShredLog\"=dword:00000003\nnot a value line\n");
    // A dword with non-hex digits is not found, while the line after it still reads.
    EXPECT_FALSE(SettingsStore::ReadNumber(false, kKey, "ShredAlgo").found);
    EXPECT_EQ(SettingsStore::ReadNumber(false, kKey, "ShredLog").value, 3);
    // Writing keeps the lines it does not understand.
    ASSERT_EQ(SettingsStore::WriteNumber(4, false, kKey, "ShredLog"), 0);
    // The rewritten file still holds the line the reader skipped.
    EXPECT_NE(test::ReadFile(folder_ / "user.reg").find("not a value line"), std::string::npos);
    EXPECT_EQ(SettingsStore::ReadNumber(false, kKey, "ShredLog").value, 4);
}

TEST_F(SettingsStoreTest, WriteIntoAFolderFailsWithItsError) {
    // A directory at the user hive path makes the write return EISDIR, and reading then finds
    // nothing.
    std::filesystem::create_directory(folder_ / "user.reg");
    EXPECT_EQ(SettingsStore::WriteNumber(1, false, kKey, "ShredLog"), EISDIR);
    EXPECT_FALSE(SettingsStore::ReadNumber(false, kKey, "ShredLog").found);
}

TEST_F(SettingsStoreTest, TwoProcessesWritingAtOnceLoseNothing) {
    // Each child writes 60 distinct names under its own prefix, A or B, with the unique value i *
    // 10 + child, so any lost write shows as a missing or wrong value.
    constexpr int kValuesEach = 60;
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = ::fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            int failures = 0;
            for (int i = 0; i < kValuesEach; ++i) {
                const std::string name = std::string(child == 0 ? "A" : "B") + std::to_string(i);
                failures += SettingsStore::WriteNumber(i * 10 + child, false, kKey, name) != 0;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // All 120 values must be present, so neither process's rewrite of the shared file dropped the
    // other's values.
    for (int child = 0; child < 2; ++child) {
        for (int i = 0; i < kValuesEach; ++i) {
            const std::string name = std::string(child == 0 ? "A" : "B") + std::to_string(i);
            const NumberRead read = SettingsStore::ReadNumber(false, kKey, name);
            EXPECT_TRUE(read.found) << name;
            EXPECT_EQ(read.value, i * 10 + child) << name;
        }
    }
}

TEST_F(SettingsStoreTest, ProductKeyUsesTheNeutralNames) {
    WriteMachine("[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n\"KNRLanguage.dll\"=\"" KNR_BIN_DIR "\"\n");
    // Under a German locale the key must still use the neutral "_ntv" texts read from text set 0.
    test::ScopedEnv env("LANG", "de_DE.UTF-8");
    ASSERT_GT(TextService::Instance().Count(), 0);
    const std::string company = TextService::Instance().TextIn(0, "company_ntv");
    const std::string product = TextService::Instance().TextIn(0, "knr_shredding_ntv");
    ASSERT_FALSE(company.empty());
    EXPECT_EQ(SettingsStore::ProductKey("\\Settings"), "Software\\" + company + "\\" + product + "\\Settings");
    EXPECT_EQ(SettingsStore::ProductKey("\\Shredding"), "Software\\" + company + "\\" + product + "\\Shredding");
    TextService::Destroy();
}

}  // namespace
}  // namespace knr

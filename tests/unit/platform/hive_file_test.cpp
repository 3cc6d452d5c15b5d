/*
 * Checks the reader and writer for registry-export text. Hive::Parse and Hive::Load build a view
 * that Find and Values query by key and value name. SetNumberInHiveText edits such text in place,
 * and WriteHiveNumber stores a number in a file on disk. Each edit test parses its own output
 * again, so the writer is checked against the reader. File tests run in a fresh TempFolder, and
 * path tests set variables through ScopedEnv, which restores them when it goes out of scope.
 */
#include "platform/hive_file.h"

#include "unit/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

namespace knr::platform {
namespace {

// One input covers many cases: CRLF endings, a comment, escaped quotes and backslashes, and a
// dword with bad digits. It also has a garbage line, a hex value continued by a trailing
// backslash, and hex(4) bytes read least significant first, so 0a,00,00,00 gives 10. It ends with
// the @ default value, an unclosed string, a header without its closing bracket, the settings key
// repeated in other case, a value deleted with =- and a key deleted with [-...].
constexpr char kHive[] =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; comment line\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Shredder\\Settings]\r\n"
    "\"HideQuickShred\"=dword:00000001\r\n"
    "\"LogPath\"=\"/var/log/knr \\\"quoted\\\" \\\\ back\"\r\n"
    "\"Broken\"=dword:xyz\r\n"
    "this line is garbage\r\n"
    "\"Bytes\"=hex:01,02,\\\r\n"
    "  03,04\r\n"
    "\"AsHex4\"=hex(4):0a,00,00,00\r\n"
    "@=\"default\"\r\n"
    "\"Unclosed\"=\"text\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Broken\r\n"
    "\"InBrokenSection\"=dword:00000001\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\tolvane\\shredder\\settings]\r\n"
    "\"hidequickshred\"=dword:00000002\r\n"
    "\"ShowNetworkDrives\"=dword:00000001\r\n"
    "\"ShowNetworkDrives\"=-\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Gone]\r\n"
    "\"Value\"=dword:00000001\r\n"
    "[-HKEY_LOCAL_MACHINE\\Software\\Gone]\r\n";

// One expected lookup: number is compared only for Number results and text only for Text results,
// so the unused fields stay 0 or empty.
struct LookupCase {
    const char* key;
    const char* name;
    std::optional<HiveValueType> type;  // none: not found
    uint32_t number;
    const char* text;
};

TEST(Hive, ParsesTypedValuesIgnoringCaseAndSkippingMalformedLines) {
    const Hive hive = Hive::Parse(kHive);
    // Keys work with or without the HKEY_LOCAL_MACHINE prefix and with a trailing backslash; the
    // last case shows that a parent key does not see its subkey's values.
    const LookupCase cases[] = {
        // Sections of one key merge, the later value wins; names and keys ignore case.
        {"Software\\Tolvane\\Shredder\\Settings", "HideQuickShred", HiveValueType::Number, 2, ""},
        {"software\\TOLVANE\\Shredder\\Settings\\", "hidequickSHRED", HiveValueType::Number, 2, ""},
        {"HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Shredder\\Settings", "HideQuickShred", HiveValueType::Number, 2, ""},
        {"Software\\Tolvane\\Shredder\\Settings", "LogPath", HiveValueType::Text, 0, "/var/log/knr \"quoted\" \\ back"},
        {"Software\\Tolvane\\Shredder\\Settings", "AsHex4", HiveValueType::Number, 10, ""},
        {"Software\\Tolvane\\Shredder\\Settings", "Bytes", HiveValueType::Other, 0, ""},
        {"Software\\Tolvane\\Shredder\\Settings", "", HiveValueType::Text, 0, "default"},
        // Malformed values, values under a malformed header, deletions: not found.
        {"Software\\Tolvane\\Shredder\\Settings", "Broken", std::nullopt, 0, ""},
        {"Software\\Tolvane\\Shredder\\Settings", "Unclosed", std::nullopt, 0, ""},
        {"Software\\Broken", "InBrokenSection", std::nullopt, 0, ""},
        {"Software\\Tolvane\\Shredder\\Settings", "ShowNetworkDrives", std::nullopt, 0, ""},
        {"Software\\Gone", "Value", std::nullopt, 0, ""},
        {"Software\\Tolvane\\Shredder", "HideQuickShred", std::nullopt, 0, ""},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " / " + c.name);
        const auto value = hive.Find(c.key, c.name);
        // Asserting presence first keeps the dereferences below away from an empty optional.
        ASSERT_EQ(value.has_value(), c.type.has_value());
        if (!value) continue;
        EXPECT_EQ(value->type, *c.type);
        if (value->type == HiveValueType::Number) {
            EXPECT_EQ(value->number, c.number);
        }
        if (value->type == HiveValueType::Text) {
            EXPECT_EQ(value->text, c.text);
        }
    }
    // The two hex lines join into one value: 01,02 before the continuation and 03,04 after it give
    // four bytes.
    EXPECT_EQ(hive.Find("Software\\Tolvane\\Shredder\\Settings", "Bytes")->bytes, (std::vector<uint8_t>{1, 2, 3, 4}));
}

// Empty text, a short binary string and a value line without '=' all yield no value.
TEST(Hive, GarbageAndEmptyInputGiveAnEmptyHive) {
    // The explicit length keeps the leading zero byte, which would end a plain C-string
    // constructor at once.
    const std::string garbage("\x00\xff\xfe[\n\"=\n@\n[]\n\"a\"=\n\x1b[31m", 20);
    for (const std::string& content : {std::string(), garbage, std::string("[HKEY_CURRENT_USER\\X]\n\"a\"")}) {
        const Hive hive = Hive::Parse(content);
        EXPECT_FALSE(hive.Find("X", "a").has_value());
    }
}

// The second section overrides D through the lowercase name d and deletes C.
TEST(Hive, ValuesListsTheMergedValuesOfAKey) {
    const Hive hive = Hive::Parse(
        "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\Drives]\n\"C\"=\"/\"\n\"D\"=\"/mnt/d\"\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\Drives]\n\"d\"=\"/mnt/e\"\n\"C\"=-\n");
    const auto values = hive.Values("Software\\Tolvane\\Paths\\Drives");
    // Only D is left; it keeps the spelling from its first section while taking the later text.
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].first, "D");
    EXPECT_EQ(values[0].second.text, "/mnt/e");
}

// before is the input text, valueName the name to write 42 under, after the exact text expected.
struct EditCase {
    const char* name;
    const char* before;
    const char* valueName;
    const char* after;
};

// 42 is written as dword:0000002a, eight lowercase hex digits. Edits keep every other line as it
// was and use the caller's spelling of the name, as with shredlog. A key deleted by [-...] is
// written again in a new section after a blank line.
TEST(Hive, SetNumberEditsTheTextInPlace) {
    const EditCase cases[] = {
        {"empty file gets the header and a section", "", "ShredLog",
         "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\K\\Settings]\n"
         "\"ShredLog\"=dword:0000002a\n"},
        {"value in effect replaced where it stands, comments kept",
         "; mine\n[HKEY_CURRENT_USER\\Software\\K\\Settings]\n\"ShredLog\"=dword:00000001\n; end\n", "shredlog",
         "; mine\n[HKEY_CURRENT_USER\\Software\\K\\Settings]\n\"shredlog\"=dword:0000002a\n; end\n"},
        {"the later of two sections holds the value in effect",
         "[HKEY_CURRENT_USER\\Software\\K\\Settings]\n\"ShredLog\"=dword:00000001\n"
         "[HKEY_CURRENT_USER\\Software\\K\\Settings]\n\"ShredLog\"=\"text\"\n",
         "ShredLog",
         "[HKEY_CURRENT_USER\\Software\\K\\Settings]\n\"ShredLog\"=dword:00000001\n"
         "[HKEY_CURRENT_USER\\Software\\K\\Settings]\n\"ShredLog\"=dword:0000002a\n"},
        {"a multi-line value is replaced whole",
         "[HKEY_CURRENT_USER\\Software\\K\\Settings]\n\"ShredLog\"=hex:01,\\\n  02\n\"Other\"=dword:1\n", "ShredLog",
         "[HKEY_CURRENT_USER\\Software\\K\\Settings]\n\"ShredLog\"=dword:0000002a\n\"Other\"=dword:1\n"},
        {"added after the last value of the key's last section",
         "[HKEY_CURRENT_USER\\Software\\K\\Settings]\n\"A\"=dword:1\n\n[HKEY_CURRENT_USER\\Other]\n", "ShredLog",
         "[HKEY_CURRENT_USER\\Software\\K\\Settings]\n\"A\"=dword:1\n\"ShredLog\"=dword:0000002a\n\n"
         "[HKEY_CURRENT_USER\\Other]\n"},
        {"a deleted key gets a new section",
         "[HKEY_CURRENT_USER\\Software\\K\\Settings]\n\"ShredLog\"=dword:1\n[-HKEY_CURRENT_"
         "USER\\Software\\K\\Settings]",
         "ShredLog",
         "[HKEY_CURRENT_USER\\Software\\K\\Settings]\n\"ShredLog\"=dword:1\n[-HKEY_CURRENT_USER\\Software\\K\\Settings]"
         "\n\n"
         "[HKEY_CURRENT_USER\\Software\\K\\Settings]\n\"ShredLog\"=dword:0000002a\n"},
        {"quotes in names are escaped", "", "a\"b",
         "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\K\\Settings]\n"
         "\"a\\\"b\"=dword:0000002a\n"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string edited =
            SetNumberInHiveText(c.before, HiveRoot::User, "Software\\K\\Settings", c.valueName, 42);
        EXPECT_EQ(edited, c.after);
        // Parsing the result back proves the edit is the value in effect, not merely present.
        const auto value = Hive::Parse(edited).Find("Software\\K\\Settings", c.valueName);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->number, 42u);
    }
}

// WriteHiveNumber answers 0 on success and an errno value on failure.
TEST(HiveFile, WriteCreatesTheFolderAndKeepsTheFileMode) {
    test::TempFolder folder;
    const std::string path = folder / "sub/dir/user.reg";
    // The first write creates the file and both missing folders.
    ASSERT_EQ(WriteHiveNumber(path, HiveRoot::User, "Software\\K", "A", 7), 0);
    // 0xffffffff checks that the full unsigned 32-bit range survives the round trip.
    ASSERT_EQ(WriteHiveNumber(path, HiveRoot::User, "Software\\K", "B", 0xffffffffu), 0);
    const Hive hive = Hive::Load(path);
    EXPECT_EQ(hive.Find("Software\\K", "A")->number, 7u);
    EXPECT_EQ(hive.Find("Software\\K", "B")->number, 0xffffffffu);

    // After the mode is set to 0640, a rewrite must keep it rather than apply a default.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(WriteHiveNumber(path, HiveRoot::User, "Software\\K", "A", 8), 0);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Hive::Load(path).Find("Software\\K", "A")->number, 8u);
    // Only the hive and its lock remain: no temporary file is left behind.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder / "sub/dir")) ++files;
    EXPECT_EQ(files, 2u);
}

TEST(HiveFile, WriteFollowsASymbolicLinkAndRefusesWhatIsNoFile) {
    test::TempFolder folder;
    const std::string real = folder.Write("real.reg", "[HKEY_CURRENT_USER\\K]\n\"A\"=dword:1\n");
    const std::string link = folder / "link.reg";
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    // Writing through the link updates real.reg while link.reg stays a symbolic link.
    ASSERT_EQ(WriteHiveNumber(link, HiveRoot::User, "K", "A", 2), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Hive::Load(real).Find("K", "A")->number, 2u);

    const std::string dir = folder / "a-folder";
    std::filesystem::create_directory(dir);
    // A folder at the path gives EISDIR, and an empty key gives EINVAL.
    EXPECT_EQ(WriteHiveNumber(dir, HiveRoot::User, "K", "A", 1), EISDIR);
    EXPECT_EQ(WriteHiveNumber(folder / "x.reg", HiveRoot::User, "", "A", 1), EINVAL);
}

// A missing path and a folder both load as a hive with no sections.
TEST(HiveFile, MissingOrUnreadableFileIsAnEmptyHive) {
    test::TempFolder folder;
    EXPECT_TRUE(Hive::Load(folder / "missing.reg").Sections().empty());
    EXPECT_TRUE(Hive::Load(folder.Path()).Sections().empty());
}

// Set variables win. Without them, the machine hive has a fixed path and the user hive lies under
// XDG_CONFIG_HOME, or else under HOME's .config.
TEST(HiveFile, PathsComeFromTheEnvironmentOrTheDefaults) {
    test::ScopedEnv env;
    env.Set("KNR_MACHINE_HIVE", "/x/machine.reg");
    env.Set("KNR_USER_HIVE", "/x/user.reg");
    EXPECT_EQ(MachineHivePath(), "/x/machine.reg");
    EXPECT_EQ(UserHivePath(), "/x/user.reg");
    // Passing nullopt unsets the variable.
    env.Set("KNR_MACHINE_HIVE", std::nullopt);
    env.Set("KNR_USER_HIVE", std::nullopt);
    env.Set("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(MachineHivePath(), "/etc/knrshred/machine.reg");
    EXPECT_EQ(UserHivePath(), "/cfg/knrshred/user.reg");
    env.Set("XDG_CONFIG_HOME", std::nullopt);
    env.Set("HOME", "/home/someone");
    EXPECT_EQ(UserHivePath(), "/home/someone/.config/knrshred/user.reg");
}

}  // namespace
}  // namespace knr::platform

/*
 * Checks the engine-module helpers: collapsing doubled slashes, taking the folder of a path,
 * building module paths from folders registered in the machine hive, loading a shared object and
 * resolving its exports, recording load failures without printing, reading version text, creating
 * the XDG special folders, and finding the application folder. The hive tests rewrite the machine
 * hive through HiveFixture before each call, and each expectation after a write reflects the file
 * just written. Several expectations depend on build-time values: the module folder, the binary
 * folder and the version text.
 */
#include "foundation/engine_module.h"

#include "foundation/text_service.h"
#include "unit/foundation/hive_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace knr {
namespace {

// Hive section for module folders: each value is named by a module file and holds the folder it is
// loaded from.
constexpr char kDllsKey[] = "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n";
// Folder holding this test program and its test modules, set by the build.
const std::string kModuleDir = KNR_TEST_MODULE_DIR;

// Each case gives both results: CollapseBackslashes keeps a doubled slash at the start,
// CollapseDoubledSlashes collapses every pair. For "a//b//c" the first pair starts at index 1 and
// is kept while the second becomes one slash, giving "a//b/c"; "////x" keeps its leading pair and
// collapses the rest to "///x".
TEST(CollapseBackslashes, DoubledSlashesBecomeSingleExceptALeadingPair) {
    struct Case {
        const char* path;
        const char* keepLeading;
        const char* collapseAll;
    };
    const Case cases[] = {
        {"/opt/knr//KNRShredding.dll", "/opt/knr/KNRShredding.dll", "/opt/knr/KNRShredding.dll"},
        {"//server/share//KNRShredding.dll", "//server/share/KNRShredding.dll", "/server/share/KNRShredding.dll"},
        {"/a////b", "/a/b", "/a/b"},
        {"a//b//c", "a//b/c", "a/b/c"},  // a pair at index 1 counts as leading
        {"////x", "///x", "/x"},
        {"", "", ""},
        {"/", "/", "/"},
        {"plain/path", "plain/path", "plain/path"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollapseBackslashes(c.path), c.keepLeading) << c.path;
        EXPECT_EQ(CollapseDoubledSlashes(c.path), c.collapseAll) << c.path;
    }
}

// FolderOfPath keeps everything up to and including the last slash; a path with no slash comes
// back whole, as "knrshred" does. ProgramPath(true) is the running test binary itself,
// ProgramPath(false) its folder with a trailing slash.
TEST(ProgramPath, FolderKeepsItsTrailingSlash) {
    const std::pair<const char*, const char*> cases[] = {
        {"/A/B", "/A/"}, {"/usr/bin/knrshred", "/usr/bin/"}, {"/knrshred", "/"}, {"knrshred", "knrshred"}, {"", ""},
    };
    for (const auto& [path, folder] : cases) EXPECT_EQ(FolderOfPath(path), folder) << path;
    const std::string self = ProgramPath(true);
    EXPECT_EQ(self, kModuleDir + "/test_foundation");
    EXPECT_EQ(ProgramPath(false), kModuleDir + "/");
}

class EngineModuleTest : public test::HiveFixture {};

TEST_F(EngineModuleTest, ModulePathFollowsTheRegisteredFolder) {
    // Three registrations: a folder with a trailing slash, a doubled-slash folder without one, and
    // an empty folder.
    WriteMachine(std::string(kDllsKey) +
                 "\"KNRShredding.dll\"=\"/opt/knr/\"\n\"KNRDiskShred.dll\"=\"//net/share\"\n"
                 "\"KNRPVG.dll\"=\"\"\n");
    struct Case {
        const char* module;
        PathCleaning cleaning;
        const char* path;
    };
    const Case cases[] = {
        {"KNRShredding.dll", PathCleaning::KeepLeadingPair, "/opt/knr/KNRShredding.dll"},
        {"KNRDiskShred.dll", PathCleaning::KeepLeadingPair, "//net/share/KNRDiskShred.dll"},
        {"KNRDiskShred.dll", PathCleaning::CollapseAll, "/net/share/KNRDiskShred.dll"},
        {"KNRPVG.dll", PathCleaning::CollapseAll, "KNRPVG.dll"},
        {"KNRResource.dll", PathCleaning::CollapseAll, "KNRResource.dll"},
    };
    // The registered folder is joined to the module name and gains a slash when it lacks one, then
    // cleaned by the chosen rule; an empty registration and an unregistered module both give the
    // bare name.
    for (const Case& c : cases) EXPECT_EQ(ModulePath(c.module, c.cleaning), c.path) << c.module;
    // The registered folder is found regardless of the module name's letter case.
    EXPECT_EQ(RegisteredModuleFolder("knrshredding.DLL"), "/opt/knr/");
}

TEST_F(EngineModuleTest, LoadsFromTheRegisteredFolderOrBesideTheProgram) {
    // One pass with the test module registered and one with an empty hive: both must reach the
    // same file, the second found beside the program because the module folder is the program's
    // folder.
    for (const bool registered : {true, false}) {
        WriteMachine(registered ? std::string(kDllsKey) + "\"KNRTestModule.dll\"=\"" + kModuleDir + "/\"\n" : "");
        EngineModule module("KNRTestModule.dll", PathCleaning::CollapseAll);
        ASSERT_TRUE(module.Loaded()) << module.LoadError();
        EXPECT_EQ(module.Path(), kModuleDir + "/KNRTestModule.dll");
        auto* increment = module.Export<int(int)>("KnrTestIncrement");
        ASSERT_NE(increment, nullptr);
        EXPECT_EQ(increment(1), 2);
        // A name the module does not export resolves to null without affecting the loaded module.
        EXPECT_EQ(module.Export<int(int)>("KNRShredFileByDate"), nullptr);
    }
}

TEST_F(EngineModuleTest, FailuresAreReportedForTheCallersMessages) {
    // Both modules are registered in the temporary folder, but only KNRText.dll is written there,
    // as plain text, so one load fails with ENOENT and the other with ENOEXEC.
    WriteMachine(std::string(kDllsKey) + "\"KNRText.dll\"=\"" + folder_.Path() + "\"\n\"KNRShredding.dll\"=\"" +
                 folder_.Path() + "\"\n");
    folder_.Write("KNRText.dll", "not a shared object");
    testing::internal::CaptureStdout();
    EngineModule missing("KNRShredding.dll", PathCleaning::KeepLeadingPair);
    EngineModule text("KNRText.dll", PathCleaning::CollapseAll);
    // The capture spans both constructors, proving failures are only recorded, never printed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the callers print their own messages";
    EXPECT_FALSE(missing.Loaded());
    EXPECT_EQ(missing.LoadErrorNumber(), ENOENT);
    // Path still reports where the module was looked for when the file is missing.
    EXPECT_EQ(missing.Path(), folder_ / "KNRShredding.dll");
    EXPECT_FALSE(text.Loaded());
    EXPECT_EQ(text.LoadErrorNumber(), ENOEXEC);
    // Asking a module that failed to load for an export gives null.
    EXPECT_EQ(text.Export<void()>("KNRShredFile"), nullptr);

    EXPECT_EQ(MissingModuleText("KNRShredding.dll"), "Could not locate necessary dll 'KNRShredding.dll'");
    EXPECT_EQ(MissingExportText("KNRShredding.dll", "KNRShredFileByDate"),
              "Could not locate necessary dll 'KNRShredding.dll' (KNRShredFileByDate)");
}

TEST_F(EngineModuleTest, FileVersionTextAndItsMessages) {
    struct Case {
        std::string path;
        std::string text;
        std::string printed;
    };
    const std::string missing = folder_ / "missing.dll";
    // The build's binary and the test module carry the version note; a missing file prints an
    // error naming its path; a plain text file and a module with a bad note print different "not
    // available" lines, the bad note's without the period; an empty path stands for this test
    // program.
    const Case cases[] = {
        {std::string(KNR_BIN_DIR) + "/knrshred", KNR_VERSION_TEXT, ""},
        {kModuleDir + "/KNRTestModule.dll", KNR_VERSION_TEXT, ""},
        {missing, "none", "Message: Error retrieving version info.\n(" + missing + ")\n"},
        {folder_.Write("plain.txt", "text"), "none", "Message: Version information not available.\n"},
        {kModuleDir + "/KNRBadNote.dll", "none", "Message: Version information not available\n"},
        {"", "none", "Message: Version information not available.\n"},  // this test program has no note
    };
    for (const Case& c : cases) {
        // Stdout is captured per case, so each printed message is matched to its own path.
        testing::internal::CaptureStdout();
        EXPECT_EQ(FileVersionText(c.path), c.text) << c.path;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.path;
    }
}

TEST_F(EngineModuleTest, SpecialFoldersAreTheXdgFoldersCreatedWhenMissing) {
    // Every XDG variable and HOME point at folders not yet created, so the is_directory checks
    // show that SpecialFolder creates them.
    env_.Set("XDG_CONFIG_HOME", folder_ / "config");
    env_.Set("XDG_DATA_HOME", folder_ / "data");
    env_.Set("XDG_CACHE_HOME", folder_ / "cache");
    env_.Set("HOME", folder_ / "home");
    const std::pair<int, std::string> cases[] = {
        {kFolderAppData, folder_ / "config"},
        {kFolderLocalAppData, folder_ / "data"},
        {kFolderInternetCache, folder_ / "cache"},
        {kFolderPersonal, folder_ / "home"},
        {12345, ""},
    };
    for (const auto& [id, expected] : cases) {
        EXPECT_EQ(SpecialFolder(id), expected) << id;
        if (!expected.empty()) {
            EXPECT_TRUE(std::filesystem::is_directory(expected)) << expected;
        }
    }
}

TEST_F(EngineModuleTest, ApplicationFolderIsRegisteredOrTheProgramFolder) {
    const std::string registration = std::string(kDllsKey) + "\"KNRLanguage.dll\"=\"" KNR_BIN_DIR "\"\n";
    WriteMachine(registration);
    // The text service reads KNRLanguage.dll from the registered binary folder; its company text
    // and product name form the App Paths key.
    ASSERT_GT(TextService::Instance().Count(), 0) << "KNRLanguage.dll not found";
    const std::string company = TextService::Instance().TextIn(0, "company_ntv");
    const std::string product = TextService::Instance().ProductName(-1);
    const std::string appPaths = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\" + company + "\\Paths\\App Paths]\n";

    // With no App Paths key the application folder is the program's folder.
    EXPECT_EQ(ApplicationFolder(), ProgramPath(false));
    WriteMachine(registration + appPaths + "\"" + product + "\"=\"/opt/knr\"\n\"Other\"=\"/srv/other/\"\n");
    EXPECT_EQ(ApplicationFolder(), "/opt/knr");
    // "other" finds "Other", so the name matches regardless of case, and each folder comes back as
    // stored, with or without its trailing slash.
    EXPECT_EQ(ApplicationFolder("other"), "/srv/other/");
    EXPECT_EQ(ApplicationFolder("Unknown"), ProgramPath(false));
    // Destroy ends the singleton built from this test's hive.
    TextService::Destroy();
}

}  // namespace
}  // namespace knr

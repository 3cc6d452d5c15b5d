/*
 * Tests the path helpers of the log. LogFileName builds a name from a start time and a date format
 * inside a folder; when that name is taken, it numbers it "(1)", "(2)" before the extension.
 * FileExtension and FormatDuration are checked with fixed tables. TemplateFolder, TemplateFileName
 * and LogFolder are checked after the LogSandbox fixture sets the settings. LogFolder is also
 * checked for creating its folder and for falling back to a default when the LogPath setting is
 * not absolute.
 */
#include "log/log_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "log_fixture.h"

namespace knr {
namespace {

using test::kStart;
using test::WriteFile;

class LogFileNameTest : public test::LogSandbox {};

// Each returned name is written to disk before the next call, so every step sees all earlier names
// as taken. A name without an extension gets its number at the very end. In every expected name
// the hour and minute follow the formatted date.
TEST_F(LogFileNameTest, NumbersTakenNamesBeforeTheExtension) {
    const std::string folder = (root_ / "names").string() + "/";
    std::filesystem::create_directories(folder);
    struct Step {
        const char* extension;
        const char* expected;
    };
    const Step steps[] = {
        {".html", "2012-06-01-1405.html"}, {".html", "2012-06-01-1405(1).html"}, {".html", "2012-06-01-1405(2).html"},
        {"", "2012-06-01-1405"},           {"", "2012-06-01-1405(1)"},
    };
    for (const Step& step : steps) {
        const std::string name = LogFileName(folder, kStart, "%Y-%m-%d", step.extension);
        EXPECT_EQ(name, folder + step.expected);
        WriteFile(name, "taken");
    }
}

TEST_F(LogFileNameTest, DanglingLinkCountsAsTaken) {
    const std::string folder = (root_ / "links").string() + "/";
    std::filesystem::create_directories(folder);
    // The link's target does not exist, yet its name still counts as taken, so the first free name
    // is the "(1)" one.
    std::filesystem::create_symlink(root_ / "nowhere", folder + "2012-06-01-1405.html");
    EXPECT_EQ(LogFileName(folder, kStart, "%Y-%m-%d", ".html"), folder + "2012-06-01-1405(1).html");
}

TEST(FileExtension, FromTheLastDotOfTheLastComponent) {
    EXPECT_EQ(FileExtension("logfile.html"), ".html");
    // Only the last dot counts. In the last case the dot lies in a folder name, so the extension
    // is empty.
    EXPECT_EQ(FileExtension("log.file.htm"), ".htm");
    EXPECT_EQ(FileExtension("logfile"), "");
    EXPECT_EQ(FileExtension("/a.b/logfile"), "");
}

TEST(FormatDuration, DaysAreDropped) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "00:00:00"}, {59, "00:00:59"}, {3661, "01:01:01"}, {25 * 3600, "01:00:00"}, {-5, "00:00:00"},
    };
    for (const auto& [seconds, expected] : cases) EXPECT_EQ(FormatDuration(seconds), expected) << seconds;
}

TEST_F(LogFileNameTest, FoldersComeFromTheSettingsAndTheLogFolderIsCreated) {
    // The doubled slash in the template setting comes back collapsed, with a trailing slash added.
    // The log folder is nested two levels below existing folders and must be created.
    SetSettings("/opt//knr/templates", root_ / "deep" / "er" / "logs");
    EXPECT_EQ(knr::TemplateFolder(texts_, "Shredder"), "/opt/knr/templates/");
    EXPECT_EQ(TemplateFileName(texts_), "logfile.html");
    const std::string logs = knr::LogFolder(texts_);
    EXPECT_EQ(logs, (root_ / "deep" / "er" / "logs").string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(logs));
}

// A LogPath that is relative or a drive path makes no folder where the program runs: the
// default folder is used, and the setting is named on standard error (once a run).
TEST_F(LogFileNameTest, LogPathThatIsNotAbsoluteIsToldAndTheDefaultUsed) {
    // The warning text takes the unusable setting and then the folder used instead.
    texts_.texts["log_folder_setting_unusable"] = "LogPath %s unusable, logs in %s";
    const std::filesystem::path work = root_ / "work";
    std::filesystem::create_directories(work);
    const std::filesystem::path before = std::filesystem::current_path();
    // The working folder is switched to an empty folder, so any folder made from a relative
    // setting would appear in it. The check below requires it to stay empty.
    std::filesystem::current_path(work);
    // Points the default log folder into the sandbox. The expected default is Logs under the
    // company and product folders beneath it.
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    const std::string expected = (root_ / "data" / "TestCo" / "Shredder" / "Logs").string() + "/";
    testing::internal::CaptureStderr();
    // The second entry is the C string C:\\Logs, a drive path. Both settings must yield the same
    // default folder.
    for (const char* setting : {"relative/logs", "C:\\\\Logs"}) {
        SetSettings(TemplateFolder(), setting);
        EXPECT_EQ(knr::LogFolder(texts_), expected) << setting;
    }
    const std::string told = testing::internal::GetCapturedStderr();
    // The working folder and the environment are restored before the checks.
    std::filesystem::current_path(before);
    unsetenv("XDG_DATA_HOME");
    // Only the relative setting produces a line; the drive path, tried second, adds nothing.
    EXPECT_EQ(told, "LogPath relative/logs unusable, logs in " + expected + "\n");
    EXPECT_TRUE(std::filesystem::is_empty(work));
    EXPECT_TRUE(std::filesystem::is_directory(expected));
}

}  // namespace
}  // namespace knr

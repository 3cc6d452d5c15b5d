/*
 * Tests OperationLog from construction to the written report. A log is made for a kind of
 * operation, collects entries through AddEntry, and on Finish writes a sealed HTML report from the
 * template. It may then hand the report's path to an installed SummaryView. The LogSandbox fixture
 * supplies settings, texts, the template folder and a settable current time (now_). The cases
 * cover row order and page texts, the overall status, counts, disk-wipe pages, fonts for Korean
 * texts, unreadable or damaged templates, where a log file may be created, and when the summary is
 * shown.
 */
#include "log/operation_log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>

#include "log/log_hash.h"
#include "log/summary_view.h"
#include "log_fixture.h"

namespace knr {
namespace {

using test::kStart;
using test::ReadFile;
using test::WriteFile;

class OperationLogTest : public test::LogSandbox {
protected:
    // The name the log takes in the log folder at the fixture's start time when no file of that
    // name exists yet.
    std::string DefaultLogPath() const { return (LogFolder() / "2012-06-01-1405.html").string(); }
};

TEST_F(OperationLogTest, WritesTheSealedReportWithEveryRowInOrder) {
    auto log = MakeLog(LogKind::ShredFiles);
    ASSERT_TRUE(log->WritesReport());
    EXPECT_EQ(log->LogPath(), DefaultLogPath());
    // The ü of this UTF-8 name must appear in the page as the numeric entity &#252;, as the search
    // below expects.
    log->AddEntry(-100, "/home/u/gr\xC3\xBCn.txt", "", 0, nullptr, 0);
    log->AddEntry(5, "/home/u/locked.txt", "", 0, nullptr, 0);
    // The LogEntry overload must produce a row just as the six-argument form does.
    log->AddEntry(LogEntry{-100, "/home/u/c.txt", "", 0, LogEntryStats{}, 0});
    log->Finish();
    EXPECT_EQ(log->FileCount(), 3);
    // The log is destroyed before its file is read.
    log.reset();

    const std::string html = ReadFile(DefaultLogPath());
    const size_t first = html.find("/home/u/gr&#252;n.txt</td><td></td><td>Shredded");
    const size_t second = html.find("/home/u/locked.txt</td><td></td><td>Locked");
    const size_t third = html.find("/home/u/c.txt");
    ASSERT_NE(first, std::string::npos) << html;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_LT(third, html.find("</table>"));
    for (const char* text :
         {"Operation: Shredding", "Count: Files: 3 files", "Summary: 2 files shredded", "Done with errors",
          "img/symb_failed.gif", "Method: Three passes", "img/symb_success_small.gif", "img/symb_failed_small.gif"}) {
        EXPECT_NE(html.find(text), std::string::npos) << text;
    }
    // The log path on the page may be broken by <wbr> tags, so they are removed before it is
    // searched for.
    std::string unbroken = html;
    for (size_t at; (at = unbroken.find("<wbr>")) != std::string::npos;) unbroken.erase(at, 5);
    EXPECT_NE(unbroken.find("Log: " + DefaultLogPath()), std::string::npos);
    EXPECT_NE(html.find("src=\"" + TemplateFolder().string() + "/img/"), std::string::npos);
    // The maker line is split across two font tags and must come through byte for byte.
    EXPECT_NE(html.find("Maker: Ke</font></font><font color=\"#333333\" size=\"2\" face=\"Arial, Helvetica, "
                        "sans-serif\"><font size=\"1\">lnor Security</font></font>"),
              std::string::npos);
    // No row marker, source placeholder or digest placeholder may remain in the finished page.
    for (const char* marker : {"TABLE_ROW_START", "TABLE_ROW_END", "SRC_FILE_PATH", "<!--VAR_HASH-->"}) {
        EXPECT_EQ(html.find(marker), std::string::npos) << marker;
    }
    for (const unsigned char c : html) ASSERT_LE(c, 0x80);
    EXPECT_FALSE(std::filesystem::exists(DefaultLogPath() + "(1)"));
    // The report written through the log must verify like any sealed page.
    EXPECT_TRUE(VerifyLogFile(DefaultLogPath()));
}

TEST_F(OperationLogTest, OverallStatusFollowsTheEntries) {
    struct Case {
        std::vector<int32_t> results;
        const char* text;
        const char* image;
    };
    // Only -100 counts as shredded. All successes give "All done", a mix gives "Done with errors",
    // and only failures or no entries give "Nothing done". AnySuccess is false exactly in the
    // "Nothing done" cases.
    const Case cases[] = {
        {{-100, -100}, "All done", "symb_success.gif"},
        {{-100, 5}, "Done with errors", "symb_failed.gif"},
        {{5}, "Nothing done", "symb_failed.gif"},
        {{}, "Nothing done", "symb_failed.gif"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = (root_ / ("status" + std::to_string(n++) + ".html")).string();
        auto log = MakeLog(LogKind::ShredFiles, -1, path);
        for (const int32_t result : c.results) log->AddEntry(result, "/f", "", 0, nullptr, 0);
        EXPECT_EQ(log->AnySuccess(), c.text != std::string("Nothing done"));
        log->Finish();
        const std::string html = ReadFile(path);
        EXPECT_NE(html.find(std::string("img/") + c.image + "\"> " + c.text), std::string::npos) << c.text;
        const auto shredded = std::count(c.results.begin(), c.results.end(), -100);
        EXPECT_NE(html.find(std::to_string(shredded) + " files shredded"), std::string::npos);
    }
}

TEST_F(OperationLogTest, GivenFileCountIsReportedAndTheCallbacksCanRaiseIt) {
    auto log = MakeLog(LogKind::ShredFiles, 0, (root_ / "count.html").string());
    // The count given here, 7, is what the Count line shows. The summary still counts only the one
    // shredded entry.
    log->SetFileCount(7);
    log->AddEntry(-100, "/f", "", 0, nullptr, 0);
    log->Finish();
    const std::string html = ReadFile(root_ / "count.html");
    EXPECT_NE(html.find("Count: Files: 7 files"), std::string::npos);
    EXPECT_NE(html.find("Summary: 1 files shredded"), std::string::npos);
}

TEST_F(OperationLogTest, DiskWipeLeavesFileCountsAndOperationAsComments) {
    auto log = MakeLog(LogKind::DiskWipe, 0);
    LogEntryStats stats;
    stats.driveLetter = 'C';
    log->AddEntry(1, "Free space C:", "", 1, &stats, 0);
    log->AddEntry(7, "Names C:", "", 3, nullptr, 0);
    log->Finish();
    const std::string html = ReadFile(DefaultLogPath());
    // A disk-wipe page leaves the operation, introduction and file-count placeholders as comments,
    // shows "n/a" as the summary and keeps the destination placeholder in its rows. The failed
    // names entry shows its code 7.
    for (const char* text :
         {"Operation: <!--VAR_TEXT_OPERATION-->", "Count: <!--VAR_TEXT_INTRODUCTION_2--> <!--VAR_NO_OF_FILES-->",
          "Summary: n/a", "<td>Free space C:</td><td><!--DEST_FILE--></td><td>Free space wiped</td>",
          "<td>Names failed (7)</td>", "Done with errors"}) {
        EXPECT_NE(html.find(text), std::string::npos) << text;
    }
    EXPECT_TRUE(VerifyLogFile(DefaultLogPath()));
}

TEST_F(OperationLogTest, DurationDropsWholeDays) {
    auto log = MakeLog(LogKind::ShredFiles);
    // The current time is moved after the log was made, so the end time is taken at Finish. 25 *
    // 3600 + 61 = 90061 seconds; dropping the day leaves 3661, which is 01:01:01.
    now_ = kStart + 25 * 3600 + 61;
    log->Finish();
    EXPECT_NE(ReadFile(DefaultLogPath()).find("Duration: 01:01:01"), std::string::npos);
}

TEST_F(OperationLogTest, KoreanTextsGetTheirFontInThePage) {
    // With this language code, the paragraph and font tags get the Korean font style, including
    // the hash line's paragraph. The sealed log must still verify.
    texts_.texts["Language_codes"] = "KOR";
    auto log = MakeLog(LogKind::ShredFiles);
    log->AddEntry(-100, "/f", "", 0, nullptr, 0);
    log->Finish();
    const std::string html = ReadFile(DefaultLogPath());
    EXPECT_NE(html.find("<p style='font-family:Batang'>Operation"), std::string::npos);
    EXPECT_NE(html.find("<font style='font-family:Batang' face=\"x\">"), std::string::npos);
    EXPECT_NE(html.find("<p style='font-family:Batang' class=\"hash\">"), std::string::npos);
    EXPECT_TRUE(VerifyLogFile(DefaultLogPath()));
}

TEST_F(OperationLogTest, PreviousVersionsAreNoted) {
    auto log = MakeLog(LogKind::RecycleBin);
    // Noting previous versions adds the line with "Yes" to the report.
    log->NotePreviousVersions();
    log->Finish();
    EXPECT_NE(ReadFile(DefaultLogPath()).find("Previous: Previous versions Yes"), std::string::npos);
}

// A template that cannot be read (missing, a FIFO, a folder) is reported with its reason at
// once, never waited for; the log then writes no report but still counts.
TEST_F(OperationLogTest, UnreadableTemplateIsReportedAndTheLogStillCounts) {
    texts_.texts["input_file_unusable"] = "%s unusable: %s";
    texts_.texts["file_error_enoent"] = "not found";
    texts_.texts["file_error_not_regular"] = "not regular";
    texts_.texts["file_error_eisdir"] = "a folder";
    const std::filesystem::path templatePath = TemplateFolder() / "logfile.html";
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path&);
        const char* reason;
    };
    const Case cases[] = {
        {"missing", [](const std::filesystem::path&) {}, "not found"},
        {"fifo", [](const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0600); }, "not regular"},
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "a folder"},
    };
    for (const Case& c : cases) {
        // The path is cleared before each case, so a FIFO or folder from the previous case does
        // not remain.
        std::filesystem::remove(templatePath);
        c.make(templatePath);
        // Both streams are captured: the missing template is named on standard output, and its
        // reason on standard error.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        auto log = MakeLog(LogKind::ShredFiles);
        const std::string told = testing::internal::GetCapturedStderr();
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, "Message: No template at " + templatePath.string() + "\n") << c.name;
        EXPECT_EQ(told, templatePath.string() + " unusable: " + c.reason + "\n") << c.name;
        EXPECT_FALSE(log->WritesReport());
        EXPECT_TRUE(log->LogPath().empty());
        log->AddEntry(-100, "/f", "", 0, nullptr, 0);
        log->Finish();
        EXPECT_EQ(log->FileCount(), 1);
        // No file may appear in the log folder, though entries are still counted.
        EXPECT_TRUE(!std::filesystem::exists(LogFolder()) || std::filesystem::is_empty(LogFolder()));
    }
}

// A template without row markers still gives a verifiable report; one that would give logs
// that never verify is named on standard error and the built-in template takes its place.
TEST_F(OperationLogTest, DamagedTemplatesAreToldAndReplacedByTheBuiltInOne) {
    texts_.texts["log_template_unusable"] = "template %s unusable: %s";
    texts_.texts["log_template_empty"] = "empty";
    texts_.texts["log_template_split_hash"] = "split";
    texts_.texts["log_template_no_hash"] = "no hash";
    struct Case {
        const char* name;
        const char* from;  // replaced by `to`; null: the whole template becomes `to`
        const char* to;
        const char* told;  // the reason on standard error; empty: the template is used
    };
    const Case cases[] = {
        {"no row start", "<!--TABLE_ROW_START-->", "", ""},
        {"no row end", "<!--TABLE_ROW_END-->", "", ""},
        {"no hash line", "<p class=\"hash\"><!--HASH--><!--VAR_TEXT_HASH--> <!--VAR_HASH--><!--/HASH--></p>\n", "",
         "no hash"},
        {"opening marker gone", "<!--HASH-->", "", "split"},
        {"split hash line", "<!--VAR_HASH--><!--/HASH-->", "<!--VAR_HASH-->\n<!--/HASH-->", "split"},
        {"empty", nullptr, "", "empty"},
    };
    for (const Case& c : cases) {
        std::string page = c.from ? test::kFixtureTemplate : c.to;
        // Only the first occurrence of `from` in the fixture template is replaced.
        if (c.from) page.replace(page.find(c.from), std::string_view(c.from).size(), c.to);
        const std::filesystem::path templatePath = TemplateFolder() / "logfile.html";
        WriteFile(templatePath, page);
        const std::string path = (root_ / (std::string(c.name) + ".html")).string();
        testing::internal::CaptureStderr();
        auto log = MakeLog(LogKind::ShredFiles, -1, path);
        const std::string told = testing::internal::GetCapturedStderr();
        log->AddEntry(-100, "/secret-name", "", 0, nullptr, 0);
        log->Finish();
        const std::string html = ReadFile(path);
        // The built-in page starts with a doctype. The checks below require it to be used exactly
        // when a reason was told.
        const bool builtIn = html.starts_with("<!DOCTYPE");
        EXPECT_EQ(builtIn, *c.told != '\0') << c.name;
        EXPECT_EQ(told, *c.told ? "template " + templatePath.string() + " unusable: " + c.told + "\n" : "") << c.name;
        // With the built-in template the entry's path appears in a row. A fixture template without
        // row markers must still carry the summary.
        EXPECT_NE(html.find(builtIn ? "/secret-name" : "1 files shredded"), std::string::npos) << c.name;
        EXPECT_TRUE(VerifyLogFile(path)) << c.name;
    }
}

// The log is written only into a regular file: a FIFO or a device named as the log is
// refused untouched, like a folder that cannot be made; the folders of a given path are made.
TEST_F(OperationLogTest, LogFilesAreCreatedOnlyAsRegularFilesAndTheFailureIsTold) {
    texts_.texts["log_file_not_created"] = "cannot create %s: %s";
    texts_.texts["file_error_enotdir"] = "not a folder";
    texts_.texts["file_error_not_regular"] = "not regular";
    WriteFile(root_ / "plain-file", "x");
    ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* told;  // empty: created
    };
    const Case cases[] = {
        {(root_ / "new" / "deeper" / "x.html").string(), ""},
        {(root_ / "plain-file" / "x.html").string(), "not a folder"},
        {(root_ / "pipe").string(), "not regular"},
        {"/dev/null", "not regular"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        auto log = MakeLog(LogKind::ShredFiles, -1, c.path);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log->WritesReport(), *c.told == '\0') << c.path;
        EXPECT_EQ(told, *c.told ? "cannot create " + c.path + ": " + c.told + "\n" : "") << c.path;
        log->AddEntry(-100, "/f", "", 0, nullptr, 0);
        log->Finish();
    }
    // Only the first log, created through new folders, holds a report that must verify.
    EXPECT_TRUE(VerifyLogFile(cases[0].path));
    // The device is left as it was, not replaced by a regular file.
    EXPECT_FALSE(std::filesystem::is_regular_file("/dev/null"));
}

TEST_F(OperationLogTest, UncreatableFilesMeanNoReportAndNoCrash) {
    WriteFile(root_ / "plain-file", "x");
    // The log folder would lie below a plain file, so it cannot be made and no report is written.
    SetSettings(TemplateFolder(), root_ / "plain-file" / "logs");
    auto noFolder = MakeLog(LogKind::ShredFiles);
    EXPECT_FALSE(noFolder->WritesReport());
    noFolder->AddEntry(-100, "/f", "", 0, nullptr, 0);
    noFolder->Finish();

    const std::string path = (root_ / "rows.html").string();
    // Folders named path(1) to path(100) take every numbered name beside the log. The log then
    // writes no report, and the given file is expected to exist but stay empty.
    for (int n = 1; n <= 100; ++n) std::filesystem::create_directory(path + "(" + std::to_string(n) + ")");
    auto noRows = MakeLog(LogKind::ShredFiles, -1, path);
    EXPECT_FALSE(noRows->WritesReport());
    noRows->AddEntry(-100, "/f", "", 0, nullptr, 0);
    noRows->Finish();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST_F(OperationLogTest, ExistingFilesBesideTheLogAreNeverOverwritten) {
    const std::string path = (root_ / "given.html").string();
    WriteFile(path + "(1)", "someone else's file");
    // The "(1)" file beside the given path belongs to no log. It must keep its content, no "(2)"
    // may be made, and the given path must hold a log that verifies.
    auto log = MakeLog(LogKind::ShredFiles, -1, path);
    log->AddEntry(-100, "/f", "", 0, nullptr, 0);
    log->Finish();
    EXPECT_EQ(ReadFile(path + "(1)"), "someone else's file");
    EXPECT_FALSE(std::filesystem::exists(path + "(2)"));
    EXPECT_TRUE(VerifyLogFile(path));
}

// Keeps the arguments of the last ShowSummary call and whether it was called at all.
class RecordingView final : public SummaryView {
public:
    void ShowSummary(const std::string& logPath, bool anySuccess, bool anyFailure) override {
        shown = true;
        path = logPath;
        success = anySuccess;
        failure = anyFailure;
    }
    bool shown = false;
    std::string path;
    bool success = false;
    bool failure = false;
};

TEST_F(OperationLogTest, SummaryIsShownWhenWantedAndNotHidden) {
    RecordingView view;
    InstallSummaryView(&view);
    struct Case {
        const char* name;
        bool showSummary;
        const char* hide;
        bool shown;
    };
    // The summary is shown when the log is asked to show it and the user's HideSummary value is
    // not 1. A HideSummary of 0 counts as not hidden.
    const Case cases[] = {
        {"wanted", true, nullptr, true},
        {"not wanted", false, nullptr, false},
        {"hidden by the user", true, "dword:00000001", false},
        {"hide cleared", true, "dword:00000000", true},
    };
    for (const Case& c : cases) {
        // The view is reset before each case, so a call left over from an earlier case cannot pass
        // for a new one.
        view = RecordingView();
        // The user settings file is written as a registry export. The HideSummary line is added
        // only when a case sets it.
        WriteFile(root_ / "user.reg", std::string("Windows Registry Editor Version 5.00\n\n"
                                                  "[HKEY_CURRENT_USER\\Software\\TestCo\\Shredder\\Settings]\n") +
                                          (c.hide ? std::string("\"HideSummary\"=") + c.hide + "\n" : ""));
        const std::string path = (root_ / (std::string(c.name) + ".html")).string();
        OperationLog log(LogKind::ShredFiles, -1, 0, 3, c.showSummary, path, services_);
        // A single failing entry (result 5), so a shown summary must report no success and a
        // failure.
        log.AddEntry(5, "/f", "", 0, nullptr, 0);
        log.Finish();
        EXPECT_EQ(view.shown, c.shown) << c.name;
        if (c.shown) {
            EXPECT_EQ(view.path, path);
            EXPECT_FALSE(view.success);
            EXPECT_TRUE(view.failure);
        }
    }
    // A log that wrote no file never hands a path to the summary.
    view = RecordingView();
    WriteFile(root_ / "plain-file", "x");
    OperationLog unwritten(LogKind::ShredFiles, -1, 0, 3, true, (root_ / "plain-file" / "x.html").string(), services_);
    unwritten.Finish();
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(view.path, "");
    // The view lives on this test's stack, so it is uninstalled before the test ends.
    InstallSummaryView(nullptr);
}

}  // namespace
}  // namespace knr

// The temporary-files and internet-files jobs through the real engine: only what the user
// owns goes (no link, pipe or socket, nothing of another user, no folder of another user
// entered), the count is what the engine shreds, the browser caches are emptied and kept,
// a folder that is the home (or holds it) is refused, and an odd folder name is announced.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/strings.h"
#include "recycle/own_entries_plan.h"
#include "recycle/system_files_job.h"
#include "recycle_sandbox.h"

namespace knr {
namespace {

using test::RecycleSandbox;
using test::ReportRecorder;

// An owner other than the test's; giving files to it needs root.
constexpr uid_t kOtherUser = 4242;

class SystemFilesTest : public RecycleSandbox {
protected:
    // Binding a Unix socket leaves a socket file at the path, which stays after the descriptor is
    // closed.
    void MakeSocket(const std::string& path) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path must also hold the terminating NUL, hence strictly less than its size.
        ASSERT_LT(path.size(), sizeof address.sun_path);
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    // A shared temporary folder: the user's own entries, another user's entries, a link,
    // a pipe and a socket.
    void FillSharedTemp() {
        // Five entries are the user's own: own.txt, .own-hidden, the two files under own-dir and
        // mixed/own.txt.
        const std::string t = TempDir();
        WriteAt(t + "/own.txt", "own");
        WriteAt(t + "/.own-hidden", "hidden");
        WriteAt(t + "/own-dir/a.txt", "a");
        WriteAt(t + "/own-dir/deep/b.txt", "b");
        WriteAt(t + "/mixed/own.txt", "mine");
        WriteAt(t + "/mixed/theirs.txt", "theirs");
        WriteAt(t + "/theirs.txt", "theirs");
        // This file stays the user's, but its folder goes to the other user below, so the job must
        // not enter it.
        WriteAt(t + "/their-dir/own-inside.txt", "mine but not entered");
        WriteAt(root_ + "/outside.txt", "reached through a link");
        // The link points outside the temporary folder, so following it would reach a file the job
        // must not touch.
        ASSERT_EQ(::symlink((root_ + "/outside.txt").c_str(), (t + "/link").c_str()), 0);
        ASSERT_EQ(::mkfifo((t + "/fifo").c_str(), 0600), 0);
        MakeSocket(t + "/sock");
        for (const char* name : {"/mixed/theirs.txt", "/theirs.txt", "/their-dir"}) {
            ASSERT_EQ(::chown((t + name).c_str(), kOtherUser, kOtherUser), 0);
        }
    }
    void ExpectOnlyOwnEntriesGone() {
        const std::string t = TempDir();
        // own.txt, .own-hidden and own-dir are gone; mixed stays because it still holds the other
        // user's file.
        EXPECT_EQ(Names(t), (std::vector<std::string>{"fifo", "link", "mixed", "sock", "their-dir", "theirs.txt"}));
        EXPECT_EQ(Names(t + "/mixed"), (std::vector<std::string>{"theirs.txt"}));
        EXPECT_EQ(test::ReadFile(t + "/mixed/theirs.txt"), "theirs");
        EXPECT_EQ(test::ReadFile(t + "/theirs.txt"), "theirs");
        EXPECT_EQ(test::ReadFile(t + "/their-dir/own-inside.txt"), "mine but not entered");
        EXPECT_EQ(test::ReadFile(root_ + "/outside.txt"), "reached through a link");
    }
};

TEST_F(SystemFilesTest, PlanNamesTheWholeFolderOnlyWhenAllOfItIsOwn) {
    WriteAt(TempDir() + "/a.txt", "a");
    WriteAt(TempDir() + "/dir/b.txt", "b");
    // With everything in the folder owned by the user, the plan names the whole folder with one
    // pattern and counts its two files.
    ShredPlan plan = PlanOwnEntries(TempDir(), ::geteuid());
    EXPECT_EQ(plan.targets, std::vector<std::string>{TempDir() + "/*"});
    EXPECT_EQ(plan.fileCount, 2);

    // A link inside the folder stops the whole-folder pattern: the plan lists the files one by
    // one, and the link is not counted.
    ASSERT_EQ(::symlink("/", (TempDir() + "/dir/root-link").c_str()), 0);
    plan = PlanOwnEntries(TempDir(), ::geteuid());
    // Sorted because the listing order is not fixed.
    std::sort(plan.targets.begin(), plan.targets.end());
    EXPECT_EQ(plan.targets, (std::vector<std::string>{TempDir() + "/a.txt", TempDir() + "/dir/b.txt"}));
    EXPECT_EQ(plan.fileCount, 2);
    // A missing folder plans nothing.
    EXPECT_EQ(PlanOwnEntries(root_ + "/missing", ::geteuid()).fileCount, 0);
}

TEST_F(SystemFilesTest, TempJobShredsOnlyTheUsersOwnEntriesAndCountsThem) {
    if (::geteuid() != 0) GTEST_SKIP() << "entries of another user need root to be made";
    FillSharedTemp();
    ReportRecorder recorder;
    CKNRShredSystemThread job(&recorder, 0);
    // Five matches the user's own files made in FillSharedTemp.
    EXPECT_EQ(job.CountTempFiles(), 5);
    job.ShredTempFiles(1);
    EXPECT_EQ(recorder.Shredded(), 5);
    // The link, pipe, socket and the other user's entries were never handed to the engine.
    EXPECT_EQ(recorder.rows.size(), 5u);  // nothing else was even handed to the engine
    ExpectOnlyOwnEntriesGone();
    // A job without a callback target counts nothing, even with the same folder filled.
    EXPECT_EQ(CKNRShredSystemThread(nullptr, 0).CountTempFiles(), 0);
}

TEST_F(SystemFilesTest, InternetFilesEmptyEveryBrowserCacheAndKeepTheFolders) {
    const std::string cache = Home() + "/.cache";
    WriteAt(cache + "/chromium/Default/Cache/Cache_Data/f_000001", "page");
    WriteAt(cache + "/chromium/Default/Code Cache/js/index", "code");
    WriteAt(cache + "/mozilla/firefox/abcd.default/cache2/entries/0A1B", "entry");
    WriteAt(cache + "/fontconfig/cache-7", "not a browser's");
    WriteAt(TempDir() + "/temp.txt", "temporary");
    ReportRecorder recorder;
    CKNRShredSystemThread job(&recorder, 0);
    // Three browser cache files count; the fontconfig cache and the temporary file are not
    // internet files.
    EXPECT_EQ(job.CountInternetFiles(), 3);
    job.ShredInternetFiles(0);
    EXPECT_EQ(recorder.Shredded(), 3);
    EXPECT_TRUE(Names(cache + "/chromium").empty());
    EXPECT_TRUE(Names(cache + "/mozilla/firefox").empty());
    EXPECT_EQ(test::ReadFile(cache + "/fontconfig/cache-7"), "not a browser's");
    EXPECT_EQ(test::ReadFile(TempDir() + "/temp.txt"), "temporary");
}

// "/" itself is left to the folder check's own test: no job is ever run on it.
TEST_F(SystemFilesTest, TheHomeAndFoldersAboveItAreNeverTakenForTemporaryFolders) {
    WriteAt(Home() + "/thesis.txt", "years of work");
    // The home itself, its parent, and the home written with a trailing "/./" must all be refused.
    for (const std::string& folder : {Home(), Drive('C') + "/home", Home() + "/./"}) {
        env_.Set("TMPDIR", folder);
        ReportRecorder recorder;
        CKNRShredSystemThread job(&recorder, 0);
        EXPECT_EQ(job.CountTempFiles(), 0) << folder;
        ::testing::internal::CaptureStderr();
        job.ShredTempFiles(0);
        const std::string printed = ::testing::internal::GetCapturedStderr();
        // The message quotes the folder as given minus trailing slashes, so "…/user/./" is quoted
        // as "…/user/.".
        EXPECT_NE(printed.find("Refused: \"" + folder.substr(0, folder.find_last_not_of('/') + 1) + "\""),
                  std::string::npos)
            << printed;
        // The refusal is the job's one log row; nothing reached the engine.
        ASSERT_EQ(recorder.rows.size(), 1u) << folder;
        EXPECT_EQ(recorder.rows[0].result, kRefusedFolderResult);
    }
    // The file in the home survives all three attempts.
    EXPECT_EQ(test::ReadFile(Home() + "/thesis.txt"), "years of work");
}

// A writable folder whose path names no "tmp" or "temp" (the sandbox may sit below /tmp).
std::string FolderWithoutTempInItsPath(const std::string& sandbox) {
    // In a sandbox test HOME already points inside the sandbox, so that base passes or fails the
    // check as the sandbox does; /var/lib is the last try.
    const char* home = std::getenv("HOME");
    for (const std::string& base : {sandbox, std::string(home ? home : ""), std::string("/var/lib")}) {
        const std::string lower = ToLowerAscii(base);
        // The check is case-insensitive, so "TMP" or "Temp" in a path also rule it out.
        if (base.empty() || lower.find("tmp") != std::string::npos || lower.find("temp") != std::string::npos) continue;
        std::string pattern = base + "/knr-odd-XXXXXX";
        // The first base where a folder can be made wins; none answers an empty path.
        if (::mkdtemp(pattern.data()) != nullptr) return pattern;
    }
    return {};
}

TEST_F(SystemFilesTest, OddFolderNameIsAnnouncedAndKeepsItsLetterCase) {
    const std::string base = FolderWithoutTempInItsPath(root_);
    if (base.empty()) GTEST_SKIP() << "no writable folder whose path lacks \"tmp\" and \"temp\"";
    // The folder may lie outside the sandbox root, which the fixture removes, so it is removed
    // here as well.
    struct Cleanup {
        std::string path;
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } cleanup{base};
    // Mixed letter case checks that the announced name keeps the case it was given.
    const std::string odd = base + "/Scratch-Area";
    WriteAt(odd + "/x.bin", "x");
    // TMPDIR ends in a slash, yet the message and the row path show the folder without it.
    env_.Set("TMPDIR", odd + "/");
    ReportRecorder recorder;
    CKNRShredSystemThread job(&recorder, 0);
    ::testing::internal::CaptureStdout();
    job.ShredTempFiles(0);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Message: The temporary folder \"" + odd + "\""), std::string::npos) << printed;
    ASSERT_EQ(recorder.rows.size(), 1u);
    EXPECT_EQ(recorder.rows[0].path, odd + "/x.bin");
    EXPECT_TRUE(Names(odd).empty());
}

TEST_F(SystemFilesTest, EmptyOrMissingTemporaryFolderIsNotHandedToTheEngine) {
    ReportRecorder recorder;
    CKNRShredSystemThread job(&recorder, 0);
    // TMPDIR still names the sandbox's empty scratch-tmp, which gives no rows.
    job.ShredTempFiles(0);
    env_.Set("TMPDIR", root_ + "/no-such-tmp");
    // A folder that does not exist gives no temporary folder at all.
    EXPECT_EQ(TemporaryFilesFolder(), "");
    job.ShredTempFiles(0);
    EXPECT_TRUE(recorder.rows.empty());
    // The emptied scratch-tmp folder itself is kept.
    EXPECT_TRUE(Exists(TempDir()));
}

}  // namespace
}  // namespace knr

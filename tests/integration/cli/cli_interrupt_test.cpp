// Ctrl-C, SIGTERM and SIGHUP during a console shred job: a first Ctrl-C stops the job once the
// file in work is done, so every file is either intact or gone; a second one, a SIGTERM or a
// SIGHUP stops at the engine's next block. Either way every file is logged once, the log is finished and
// verifies, and the exit code is 128 + the signal.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "cli_sandbox.h"

namespace knr::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

std::string Content(int index, size_t size) {
    const std::string unit = "file " + std::to_string(index) + " intact; ";
    std::string content;
    content.reserve(size);
    while (content.size() < size) content += unit;
    content.resize(size);
    return content;
}

size_t CountEntries(const std::string& folder) {
    size_t count = 0;
    for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it) ++count;
    return count;
}

// Waits up to limit for done(); answers whether it came.
template <typename Done>
bool WaitFor(Done done, milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
}

TEST(CliInterruptTest, CtrlCStopsBetweenFilesAndFinishesTheLog) {
    CliSandbox box;
    const std::string folder = box.Work() + "/big";
    fs::create_directories(folder);
    constexpr int kFiles = 20;
    constexpr size_t kSize = 3 << 19;  // above the engine's batch limit: one file at a time
    for (int i = 0; i < kFiles; ++i) std::ofstream(folder + "/f" + std::to_string(i)) << Content(i, kSize);
    const std::string log = box.Root() + "/run.html";
    const std::string output = box.Root() + "/output.txt";

    const pid_t pid = box.Start({"/ssl", "0", "/log:" + log, folder}, output);
    ASSERT_GT(pid, 0);
    const bool started = WaitFor([&] { return CountEntries(folder) <= kFiles - 3; }, milliseconds(60000));
    ::kill(pid, SIGINT);
    const int code = CliSandbox::Wait(pid);
    ASSERT_TRUE(started) << ReadFile(output);
    EXPECT_EQ(code, 130) << ReadFile(output);
    EXPECT_NE(ReadFile(output).find("Interrupted: stopping as soon as the file in work is shredded."),
              std::string::npos)
        << ReadFile(output);

    std::map<std::string, bool> logged;  // path -> shown as shredded
    bool folderAborted = false;
    for (const LogRow& row : ReadLogRows(log)) {
        if (row.path == folder) folderAborted = !row.success && row.text.find("Aborted") != std::string::npos;
        logged[row.path] = row.success;
    }
    EXPECT_TRUE(folderAborted) << ReadFile(log);
    int gone = 0;
    for (int i = 0; i < kFiles; ++i) {
        const std::string path = folder + "/f" + std::to_string(i);
        if (!fs::exists(path)) {
            ++gone;
            EXPECT_TRUE(logged.count(path) && logged[path]) << path << " is gone but not logged as shredded";
        } else {
            EXPECT_EQ(ReadFile(path), Content(i, kSize)) << path << " was touched";
            EXPECT_FALSE(logged.count(path) && logged[path]) << path << " is logged as shredded";
        }
    }
    EXPECT_GE(gone, 3);
    EXPECT_LT(gone, kFiles) << "the job was not stopped";
    EXPECT_TRUE(fs::exists(folder));
    EXPECT_TRUE(box.LogVerifies(log));
    EXPECT_TRUE(box.LogFiles().empty());
}

// A second Ctrl-C, a SIGTERM or a SIGHUP does not wait for the file in work: the job stops at the
// engine's next block. That file stays, partly overwritten, and is logged once as aborted;
// the targets after it are logged as not started and are untouched; the log verifies.
TEST(CliInterruptTest, SecondCtrlCAndSigtermStopAtTheNextBlock) {
    struct Case {
        const char* name;
        std::vector<int> signals;  // each sent once the notice of the one before is out
        int exitCode;
    };
    const Case cases[] = {
        {"Ctrl-C twice", {SIGINT, SIGINT}, 130},
        {"SIGTERM", {SIGTERM}, 143},
        {"SIGHUP (the terminal closed)", {SIGHUP}, 129},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliSandbox box;
        const std::string file = box.Work() + "/large";
        constexpr size_t kSize = 64 << 20;
        std::ofstream(file) << Content(0, kSize);
        const std::string untouched[2] = {box.Work() + "/later1", box.Work() + "/later2"};
        for (int i = 0; i < 2; ++i) std::ofstream(untouched[i]) << Content(i + 1, 5000);
        const std::string log = box.Root() + "/run.html";
        const std::string output = box.Root() + "/output.txt";

        // Gutmann: 35 passes over 64 MiB take far longer than the test waits.
        const pid_t pid = box.Start({"/ssl", "8", "/log:" + log, file, untouched[0], untouched[1]}, output);
        ASSERT_GT(pid, 0);
        // The first write of the engine changes the file's modification time. The test looks
        // with stat only: a file held open by the test, even for reading, is "in use" to the
        // engine, which would skip it if it looked at that moment.
        struct stat made {};
        ASSERT_EQ(::stat(file.c_str(), &made), 0);
        const bool overwriting = WaitFor(
            [&] {
                struct stat now {};
                return ::stat(file.c_str(), &now) == 0 && (now.st_mtim.tv_sec != made.st_mtim.tv_sec ||
                                                           now.st_mtim.tv_nsec != made.st_mtim.tv_nsec);
            },
            milliseconds(60000));
        const char* notices[] = {"Interrupted: stopping as soon as", "Stopping at once"};
        for (size_t i = 0; i < c.signals.size(); ++i) {
            ::kill(pid, c.signals[i]);
            // Two signals sent at once may reach the program as one.
            if (i + 1 < c.signals.size())
                WaitFor([&] { return ReadFile(output).find(notices[i]) != std::string::npos; }, milliseconds(10000));
        }
        const auto before = std::chrono::steady_clock::now();
        const int code = CliSandbox::Wait(pid);
        const auto waited = std::chrono::steady_clock::now() - before;
        ASSERT_TRUE(overwriting) << ReadFile(output);
        EXPECT_EQ(code, c.exitCode) << ReadFile(output);
        // A block of the engine takes milliseconds; the bound leaves room for a loaded machine.
        EXPECT_LT(waited, std::chrono::seconds(5));
        EXPECT_NE(ReadFile(output).find("Stopping at once"), std::string::npos) << ReadFile(output);
        EXPECT_TRUE(fs::exists(file));
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(ReadFile(untouched[i]), Content(i + 1, 5000)) << untouched[i] << " was touched";
            EXPECT_NE(ReadFile(output).find(untouched[i] + ": Not started:"), std::string::npos) << ReadFile(output);
        }
        std::map<std::string, std::vector<std::string>> rows;  // path -> its rows
        for (const LogRow& row : ReadLogRows(log)) {
            EXPECT_FALSE(row.success) << row.text;
            rows[row.path].push_back(row.text);
        }
        EXPECT_EQ(rows.size(), 3u) << ReadFile(log);
        ASSERT_EQ(rows[file].size(), 1u) << "the file in work is logged once\n" << ReadFile(log);
        EXPECT_NE(rows[file][0].find("Aborted"), std::string::npos) << rows[file][0];
        for (const std::string& path : untouched) {
            ASSERT_EQ(rows[path].size(), 1u) << ReadFile(log);
            EXPECT_NE(rows[path][0].find("Not started"), std::string::npos) << rows[path][0];
        }
        EXPECT_TRUE(box.LogVerifies(log));
    }
}

}  // namespace
}  // namespace knr::test

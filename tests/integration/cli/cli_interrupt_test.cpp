// Ctrl-C during a console shred job: the first one stops the job once the file in work is
// done, so every file is either intact or gone; a second one stops at once. Either way the
// log is finished and verifies, and the exit code is 130.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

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

// A second Ctrl-C does not wait for the file in work: it stays, partly overwritten, and the
// log lists it as aborted.
TEST(CliInterruptTest, SecondCtrlCStopsAtOnce) {
    CliSandbox box;
    const std::string file = box.Work() + "/large";
    constexpr size_t kSize = 32 << 20;
    std::ofstream(file) << Content(0, kSize);
    const std::string log = box.Root() + "/run.html";
    const std::string output = box.Root() + "/output.txt";

    // Gutmann: 35 passes over 32 MiB take far longer than the test waits.
    const pid_t pid = box.Start({"/ssl", "8", "/log:" + log, file}, output);
    ASSERT_GT(pid, 0);
    const std::string original = Content(0, 4096);
    const bool overwriting = WaitFor(
        [&] {
            std::ifstream in(file, std::ios::binary);
            std::string head(4096, '\0');
            in.read(head.data(), 4096);
            return head != original;
        },
        milliseconds(60000));
    ::kill(pid, SIGINT);
    std::this_thread::sleep_for(milliseconds(100));
    ::kill(pid, SIGINT);
    const auto before = std::chrono::steady_clock::now();
    const int code = CliSandbox::Wait(pid);
    const auto waited = std::chrono::steady_clock::now() - before;
    ASSERT_TRUE(overwriting) << ReadFile(output);
    EXPECT_EQ(code, 130) << ReadFile(output);
    EXPECT_LT(waited, std::chrono::seconds(10));
    EXPECT_NE(ReadFile(output).find("Stopping at once"), std::string::npos) << ReadFile(output);
    EXPECT_TRUE(fs::exists(file));
    const std::vector<LogRow> rows = ReadLogRows(log);
    ASSERT_FALSE(rows.empty()) << ReadFile(log);
    for (const LogRow& row : rows) {
        EXPECT_EQ(row.path, file);
        EXPECT_FALSE(row.success);
    }
    EXPECT_TRUE(box.LogVerifies(log));
}

}  // namespace
}  // namespace knr::test

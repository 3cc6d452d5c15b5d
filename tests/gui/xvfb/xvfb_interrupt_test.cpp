// Ctrl-C and SIGTERM while the built program shows its windows under a real X server. A
// signal while a choosing window (files, drives, trash) is open closes it and ends the
// command with 128 + the signal, with nothing touched and no log. SIGTERM while the shred
// window's job overwrites a large file stops the engine after its current block, finishes
// and seals the log without waiting for the summary, and ends with 143.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/xvfb/virtual_display.h"
#include "integration/cli/cli_sandbox.h"

namespace knr {
namespace {

namespace fs = std::filesystem;
using knr::testing::HaveProgram;

class XvfbInterruptTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveProgram("Xvfb") || !HaveProgram("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(display_.Ready());
        // No drive to offer, and no question about earlier versions at the end.
        std::ofstream{Mounts()};
        std::ofstream(sandbox_.Root() + "/user.reg") << "Windows Registry Editor Version 5.00\n\n"
                                                        "[HKEY_CURRENT_USER\\Software\\Tolvane\\Kelnor "
                                                        "Shredder\\Shredding]\n\"LeavePV\"=dword:00000001\n"
                                                        "\"ShredAlgo\"=dword:00000008\n";
    }

    std::string Mounts() const { return sandbox_.Root() + "/mounts"; }
    std::string Output() const { return sandbox_.Root() + "/out.txt"; }
    pid_t Start(const std::vector<std::string>& args) {
        return sandbox_.Start(args, Output(), {"DISPLAY=" + display_.Name(), "KNR_MOUNT_TABLE=" + Mounts()});
    }
    // The program's exit code; a program still running after 30 seconds is killed (-1).
    int Finish(pid_t pid) { return sandbox_.Wait(pid, 30); }

    test::VirtualDisplay display_;
    test::CliSandbox sandbox_;
};

TEST_F(XvfbInterruptTest, ASignalClosesTheChoosingWindowAndTouchesNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* window;
        int signo;
        int exitCode;
    };
    const std::string file = sandbox_.Work() + "/keep.txt";
    std::ofstream(file) << "keep";
    const std::string trashed = sandbox_.Root() + "/data/Trash/files/trashed.txt";
    fs::create_directories(fs::path(trashed).parent_path());
    std::ofstream(trashed) << "trashed";
    const Case cases[] = {
        {{"/s", file}, "Shred files and folders", SIGINT, 130},
        {{"/sk", file}, "Shred files and folders", SIGTERM, 143},
        {{"/wk"}, "Wipe free disk space", SIGTERM, 143},
        {{"/rk"}, "^Kelnor Shredder$", SIGTERM, 143},
    };
    for (const Case& c : cases) {
        const pid_t pid = Start(c.args);
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(display_.Type(c.window, {})) << c.args[0];
        ASSERT_EQ(::kill(pid, c.signo), 0);
        EXPECT_EQ(Finish(pid), c.exitCode) << c.args[0];
    }
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(fs::exists(trashed));
    EXPECT_TRUE(sandbox_.LogFiles().empty());
}

TEST_F(XvfbInterruptTest, SigtermStopsTheShredWindowsJobAndSealsItsLog) {
    const std::string file = sandbox_.Work() + "/large.bin";
    {
        std::ofstream out(file, std::ios::binary);
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 128; ++i) out << block;
    }
    const pid_t pid = Start({"/s", file});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(display_.Type("Shred files and folders", {{"key", "Return"}}));
    EXPECT_TRUE(display_.Type("Shredding", {}));  // the progress window: 35 passes under way
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(Finish(pid), 143) << "ended on its own, without a summary to close";

    const std::vector<std::string> logs = sandbox_.LogFiles();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(sandbox_.LogVerifies(logs[0]));
    const std::vector<test::LogRow> rows = test::ReadLogRows(logs[0]);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].success) << rows[0].text;
    EXPECT_EQ(rows[0].path, file);
    EXPECT_TRUE(fs::exists(file)) << "stopped in the middle of the file, which stays";
}

}  // namespace
}  // namespace knr

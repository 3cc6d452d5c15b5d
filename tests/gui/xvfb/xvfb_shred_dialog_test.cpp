// The shred dialog of the built program under a real X server, typed into as a user would:
// "knrshred /s FILE FOLDER" lists both, Return shreds them, the summary comes and Return
// closes it, and the program ends with -1 leaving a log that verifies; "/sk" with Escape
// shreds nothing, writes no log and ends with 100.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gui/xvfb/virtual_display.h"
#include "integration/cli/cli_sandbox.h"

namespace knr {
namespace {

using knr::testing::HaveProgram;

class XvfbShredDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveProgram("Xvfb") || !HaveProgram("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(display_.Ready());
        std::filesystem::create_directories(sandbox_.Work() + "/folder/inner");
    }

    pid_t Start(const std::vector<std::string>& args) {
        return sandbox_.Start(args, sandbox_.Root() + "/out.txt", {"DISPLAY=" + display_.Name()});
    }
    // The program's exit code; a program still running after 60 seconds is killed (-1).
    static int Finish(pid_t pid) { return test::CliSandbox::Wait(pid, 60); }
    std::string Write(const std::string& name, const std::string& content) {
        const std::string path = sandbox_.Work() + "/" + name;
        std::ofstream(path) << content;
        return path;
    }

    test::VirtualDisplay display_;
    test::CliSandbox sandbox_;
};

TEST_F(XvfbShredDialogTest, ReturnShredsAndReturnClosesTheSummary) {
    const std::string file = Write("file.txt", "first secret");
    Write("folder/a.txt", "second secret");
    Write("folder/inner/b.txt", "third secret");
    const std::string folder = sandbox_.Work() + "/folder";
    const pid_t pid = Start({"/s", file, folder});
    EXPECT_TRUE(display_.Type("Shred files and folders", {{"key", "Return"}}));
    EXPECT_TRUE(display_.Type("Summary", {{"key", "Return"}}));
    EXPECT_EQ(Finish(pid), 255);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(folder));
    const std::vector<std::string> logs = sandbox_.LogFiles();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(sandbox_.LogVerifies(logs[0]));
    EXPECT_EQ(test::ReadLogRows(logs[0]).size(), 3u);
}

TEST_F(XvfbShredDialogTest, EscapeShredsNothing) {
    const std::string file = Write("keep.txt", "keep");
    const pid_t pid = Start({"/sk", file});
    EXPECT_TRUE(display_.Type("Shred files and folders", {{"key", "Escape"}}));
    EXPECT_EQ(Finish(pid), 100);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(sandbox_.LogFiles().empty());
}

}  // namespace
}  // namespace knr

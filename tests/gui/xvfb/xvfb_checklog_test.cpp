// The built program under a real X server: "/checklog" without a file opens the file
// chooser, the keys typed with xdotool pick a sealed log, the verdict is printed and the
// program ends; Escape in the chooser ends it with nothing printed. Without any display a
// dialog command prints the one sentence, touches nothing and ends with -1 at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/xvfb/virtual_display.h"
#include "integration/cli/cli_sandbox.h"

namespace knr {
namespace {

using knr::testing::HaveProgram;
using knr::testing::RunCommand;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class XvfbTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveProgram("Xvfb") || !HaveProgram("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        sandbox_.UseEngine(test::Engine::Real, sandbox_.Logs());
        std::filesystem::create_directories(sandbox_.Work());
    }

    // Waits for the chooser, focuses it and types keys into it.
    static void Type(const test::VirtualDisplay& display, const std::vector<std::vector<std::string>>& actions) {
        ASSERT_TRUE(display.Type("log file", actions));
    }

    test::CliSandbox sandbox_;
};

TEST_F(XvfbTest, CheckLogChooserPicksAFileAndPrintsTheVerdict) {
    const std::string target = sandbox_.Work() + "/secret.txt";
    std::ofstream(target) << "secret";
    const std::string log = sandbox_.Logs() + "/run.html";
    ASSERT_EQ(sandbox_.Run({"/ssl", "0", "/log:" + log, target}).exitCode, 0);
    ASSERT_TRUE(sandbox_.LogVerifies(log));

    test::VirtualDisplay display;
    ASSERT_TRUE(display.Ready());
    ::setenv("DISPLAY", display.Name().c_str(), 1);
    const std::string output = sandbox_.Root() + "/out.txt";
    pid_t pid = sandbox_.Start({"/checklog"}, output);
    Type(display, {{"type", "--delay", "20", log}, {"key", "Return"}});
    EXPECT_EQ(test::CliSandbox::Wait(pid), 255);
    EXPECT_NE(ReadAll(output).find("Message: The log file is intact"), std::string::npos) << ReadAll(output);

    pid = sandbox_.Start({"/checklog"}, output);
    Type(display, {{"key", "Escape"}});
    EXPECT_EQ(test::CliSandbox::Wait(pid), 255);
    EXPECT_EQ(ReadAll(output), "");
    ::unsetenv("DISPLAY");
}

TEST_F(XvfbTest, WithoutDisplayADialogCommandSaysSoAndTouchesNothing) {
    const std::string target = sandbox_.Work() + "/keep.txt";
    std::ofstream(target) << "keep";
    const std::vector<std::vector<std::string>> commands = {
        {"/s", target}, {"/sk", target}, {"/r"}, {"/w"}, {"/checklog"}};
    for (const std::vector<std::string>& command : commands) {
        const std::string word = command[0];
        const auto result = sandbox_.Run(command, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
        EXPECT_EQ(result.exitCode, 255) << word;
        EXPECT_EQ(result.output,
                  "Message: no graphical display: the dialog commands need one; use /ss, /ras, /ws ... from a "
                  "terminal\n")
            << word;
    }
    EXPECT_EQ(ReadAll(target), "keep");
    EXPECT_FALSE(std::filesystem::exists(sandbox_.Logs()) && !std::filesystem::is_empty(sandbox_.Logs()));
}

// A display that cannot be opened gives the same sentence, never an abort inside Qt.
TEST_F(XvfbTest, DisplayThatCannotBeOpenedGivesTheSameSentence) {
    const auto result = sandbox_.Run({"/s"}, {"DISPLAY=:199", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(result.output,
              "Message: no graphical display: the dialog commands need one; use /ss, /ras, /ws ... from a "
              "terminal\n");
}

}  // namespace
}  // namespace knr

// The terminal view inside tmux: what a user sees, read back from the terminal's screen.
#include "unit/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <thread>

namespace knr {
namespace {

// Runs a command and answers its standard output; status receives its exit status.
std::string RunCommand(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int result = ::pclose(pipe);
    if (status != nullptr) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return out;
}

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A private tmux server with one 80 x 24 session, killed at the end of the test.
class TmuxSession {
public:
    explicit TmuxSession(const std::string& command)
        : tmux_("tmux -L knr-terminal-" + std::to_string(::getpid()) + " -f /dev/null") {
        int status = -1;
        RunCommand("env -u NO_COLOR " + tmux_ + " new-session -d -s knr -x 80 -y 24 " + Quoted(command) + " 2>&1",
                   &status);
        started_ = status == 0;
    }
    ~TmuxSession() { RunCommand(tmux_ + " kill-server 2>/dev/null"); }
    bool Started() const { return started_; }
    std::string Title() const { return RunCommand(tmux_ + " display-message -p -t knr '#{pane_title}'"); }
    // The screen, trailing blanks kept; with escapes, colours are shown as SGR sequences.
    std::string Screen(bool escapes) const {
        return RunCommand(tmux_ + " capture-pane -p -N " + (escapes ? "-e " : "") + "-t knr");
    }
    bool WaitFor(const std::function<bool()>& condition) const {
        for (int i = 0; i < 1000; ++i) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    std::string tmux_;
    bool started_ = false;
};

TEST(Terminal, BarInPlaceColouredFullWidthLinesAndTitleRestored) {
    if (RunCommand("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed (scripts/test.sh installs it)";
    test::TempFolder folder;
    TmuxSession tmux("printf '\\033]2;before\\007'; " + Quoted(KNR_CONSOLE_DRIVER) + " 'Kelnor Shredder' " +
                     Quoted(folder.Path()) + "; echo DONE $?; sleep 60");
    ASSERT_TRUE(tmux.Started());

    // While the job runs, the terminal's title is the product name.
    ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Title() == "Kelnor Shredder\n"; })) << tmux.Title();
    folder.Write("go1", "");
    const std::string bar50 = "[" + std::string(39, 'X') + std::string(39, '.') + "]";
    ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Screen(false).find(bar50) != std::string::npos; }))
        << tmux.Screen(false);
    // Fifty redraws left one bar on the line below the announcement.
    std::vector<std::string> lines = Lines(tmux.Screen(false));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Kelnor Shredder will shred 2 files");
    EXPECT_EQ(lines[2], bar50);
    for (size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(lines[i].find('['), std::string::npos) << i;

    folder.Write("go2", "");
    ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Screen(false).find("DONE 0") != std::string::npos; }))
        << tmux.Screen(false);
    lines = Lines(tmux.Screen(false));
    ASSERT_GE(lines.size(), 7u);
    // The first result line overwrote the bar; both fill the 80 columns, so nothing wraps.
    EXPECT_EQ(lines[2], "/tmp/first file" + std::string(65, ' '));
    EXPECT_EQ(lines[3], "/tmp/second file" + std::string(64, ' '));
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "Application exiting.");
    EXPECT_EQ(lines[6], "DONE 0");

    const std::vector<std::string> coloured = Lines(tmux.Screen(true));
    ASSERT_GE(coloured.size(), 4u);
    EXPECT_EQ(coloured[2].rfind("\x1b[92m/tmp/first file", 0), 0u) << coloured[2];
    EXPECT_EQ(coloured[3].rfind("\x1b[91m/tmp/second file", 0), 0u) << coloured[3];
    EXPECT_EQ(coloured[1].find("\x1b["), std::string::npos) << "the announcement has no colour";

    EXPECT_EQ(tmux.Title(), "before\n");
}

}  // namespace
}  // namespace knr

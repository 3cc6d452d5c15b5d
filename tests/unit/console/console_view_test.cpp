#include "job/console_view.h"

#include "unit/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace knr {
namespace {

TEST(ConsoleView, BarAtEightyColumns) {
    const std::string dots78(78, '.');
    const std::pair<int32_t, std::string> cases[] = {
        {0, ""},
        {-3, ""},
        {1, "[" + dots78 + "]"},  // 78 * 1 / 100 = 0 lies below every inner column
        {2, "[X" + std::string(77, '.') + "]"},
        {50, "[" + std::string(39, 'X') + std::string(39, '.') + "]"},
        {99, "[" + std::string(77, 'X') + ".]"},
        {100, "[" + std::string(78, 'X') + "]"},
        {150, "[" + std::string(78, 'X') + "]"},
        {200, ""},
    };
    for (const auto& [percent, bar] : cases) EXPECT_EQ(ConsoleView::BuildBar(80, percent), bar) << percent;
    EXPECT_EQ(ConsoleView::BuildBar(2, 50), "[]");
    EXPECT_EQ(ConsoleView::BuildBar(1, 50), "[");
    EXPECT_EQ(ConsoleView::BuildBar(0, 50), "");
}

// The view's whole life in a child process whose standard output is fd and standard error
// errFd; the same script for every case: progress before any total, totals that grow and
// shrink, two result lines, one failure sentence.
void RunScript(int fd, int errFd) {
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    ConsoleView& view = ConsoleView::Instance("Kelnor");
    EXPECT_EQ(&ConsoleView::Instance("ignored"), &view);
    view.ShowProgress(50);  // no total announced yet: nothing
    view.AnnounceTotal(3);
    view.ShowProgress(0);
    view.ShowProgress(200);
    view.ShowProgress(50);
    view.AnnounceTotal(2);  // smaller: nothing
    view.PrintResultLine("/tmp/a.txt", true);
    view.PrintResultLine(std::string(90, 'e') + "\x1b]2;x", false);
    view.PrintFailure("/tmp/\x1b]2;b", "Access denied (Read-only file system)");
    view.AnnounceTotal(5);
    ConsoleView::Destroy();
}

// Runs RunScript in a child and answers what it wrote to the file or the terminal; its
// standard error goes to errorPath.
std::string RunChild(const std::function<int()>& openOutput, const std::function<std::string(int)>& collect,
                     const std::string& errorPath = "/dev/null") {
    std::fflush(nullptr);
    const int fd = openOutput();
    if (fd < 0) return "(no output)";
    const int errFd = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = ::fork();
    if (pid == 0) {
        RunScript(fd, errFd);
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    ::close(fd);
    ::close(errFd);
    std::string out = collect(pid);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return out;
}

// The failure sentence goes to standard error whatever standard output is.
TEST(ConsoleView, RedirectedOutputKeepsOnlyTheAnnouncementsAndFailuresGoToStandardError) {
    test::TempFolder folder;
    const std::string path = folder / "out.txt";
    const std::string errors = folder / "err.txt";
    RunChild([&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600); }, [](pid_t) { return ""; },
             errors);
    EXPECT_EQ(test::ReadFile(path), "\rKelnor will shred 3 files\n\rKelnor will shred 5 files\n");
    EXPECT_EQ(test::ReadFile(errors), "/tmp/?]2;b: Access denied (Read-only file system)\n");
}

TEST(ConsoleView, ResultSentenceDoesNotDoubleTheSubjectsColon) {
    EXPECT_EQ(ConsoleView::ResultSentence("/tmp/ro.txt", "Access denied"), "/tmp/ro.txt: Access denied");
    EXPECT_EQ(ConsoleView::ResultSentence("Free space of drive C:", "Free space wiped"),
              "Free space of drive C: Free space wiped");
}

// A pseudo terminal in raw mode, so the bytes arrive as written; columns 0 is a terminal
// that cannot tell its size, as script(1) makes one.
struct Pty {
    int master = -1;
    int slave = -1;
    explicit Pty(unsigned short columns) {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        termios mode{};
        ::tcgetattr(slave, &mode);
        ::cfmakeraw(&mode);
        ::tcsetattr(slave, TCSANOW, &mode);
        winsize size{};
        size.ws_col = columns;
        size.ws_row = columns == 0 ? 0 : 24;
        ::ioctl(slave, TIOCSWINSZ, &size);
    }
    ~Pty() { ::close(master); }
    std::string ReadAll() const {
        std::string out;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) {
                out.append(buffer, static_cast<size_t>(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                return out;  // EIO once the child has closed the terminal
            }
        }
    }
};

TEST(ConsoleView, TerminalGetsTitleBarColouredLinesAndTheClosingLine) {
    const std::string bar50 = "\r[" + std::string(39, 'X') + std::string(39, '.') + "]";
    const std::string okLine = "/tmp/a.txt" + std::string(70, ' ');
    const std::string failLine = std::string(90, 'e') + "?]2;x";  // longer than the width: not cut, not padded
    const std::string xterm = "\x1b[22;0t\x1b]2;Kelnor\x07\n\rKelnor will shred 3 files\n" + bar50 + "\r\x1b[92m" +
                              okLine + "\x1b[39m\n\r\x1b[91m" + failLine +
                              "\x1b[39m\n\rKelnor will shred 5 files\n\nApplication exiting.\n\x1b[23;0t";
    struct Case {
        const char* term;
        const char* noColor;
        std::string expected;
        unsigned short columns = 80;
    };
    const Case cases[] = {
        {"xterm-256color", nullptr, xterm},
        {"xterm-256color", nullptr, xterm, 0},  // a terminal of unknown size counts as 80 wide
        {"xterm", "1",
         "\x1b[22;0t\x1b]2;Kelnor\x07\n\rKelnor will shred 3 files\n" + bar50 + "\r" + okLine + "\n\r" + failLine +
             "\n\rKelnor will shred 5 files\n\nApplication exiting.\n\x1b[23;0t"},
        {"dumb", "",
         "\n\rKelnor will shred 3 files\n" + bar50 + "\r\x1b[92m" + okLine + "\x1b[39m\n\r\x1b[91m" + failLine +
             "\x1b[39m\n\rKelnor will shred 5 files\n\nApplication exiting.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("TERM=") + c.term + " columns " + std::to_string(c.columns));
        test::ScopedEnv env("TERM", c.term);
        env.Set("NO_COLOR", c.noColor ? std::optional<std::string>(c.noColor) : std::nullopt);
        Pty pty(c.columns);
        ASSERT_GE(pty.slave, 0) << "no pseudo terminal";
        const std::string out = RunChild([&] { return pty.slave; }, [&](pid_t) { return pty.ReadAll(); });
        EXPECT_EQ(out, c.expected);
    }
}

}  // namespace
}  // namespace knr

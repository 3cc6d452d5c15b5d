// The interrupt guard in a child process, signals sent from outside as a terminal or kill(1)
// would: what each signal in a row does to the stop byte, and that one more after the stop
// ends the process with that signal.
#include "platform/interrupt_signal.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace knr::platform {
namespace {

// Runs a guard in a child, sends the signals one by one (each after the child has counted the
// one before), then tells it to end. Answers the child's wait status; the child exits with
// 10 * its stop byte + the number of signals it counted.
int RunGuard(const std::vector<int>& signals) {
    int ready[2];
    int proceed[2];
    if (::pipe(ready) != 0 || ::pipe(proceed) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ::close(proceed[1]);
        // A test runner started in the background passes SIGINT on as ignored.
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
        volatile uint8_t stopNow = 0;
        int counted = 0;
        {
            const InterruptGuard guard(&stopNow, "", "");
            char token = 'r';
            for (size_t i = 0; i <= signals.size(); ++i) {
                if (::write(ready[1], &token, 1) != 1 || ::read(proceed[0], &token, 1) != 1) ::_exit(99);
                if (token == 'e') break;
                // A long write the disk keeps waiting does not delay the count.
                while (InterruptGuard::CaughtCount() == counted)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                counted = InterruptGuard::CaughtCount();
            }
        }
        ::_exit(10 * stopNow + counted);
    }
    ::close(ready[1]);
    ::close(proceed[0]);
    // The child may end at the last signal, before it reads what follows.
    struct sigaction ignorePipe = {}, previousPipe = {};
    ignorePipe.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignorePipe, &previousPipe);
    char token;
    for (int signo : signals) {
        if (::read(ready[0], &token, 1) != 1) break;
        ::kill(pid, signo);
        token = 's';
        if (::write(proceed[1], &token, 1) != 1) break;
    }
    if (::read(ready[0], &token, 1) == 1) {
        token = 'e';
        (void)::write(proceed[1], &token, 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(ready[0]);
    ::close(proceed[1]);
    ::sigaction(SIGPIPE, &previousPipe, nullptr);
    return status;
}

TEST(InterruptGuard, EachSignalInARowDoesItsPart) {
    struct Case {
        const char* name;
        std::vector<int> signals;
        int exitCode;  // 10 * stop byte + signals counted; -1: ended by the signal
        int endedBy = 0;
    };
    const Case cases[] = {
        {"none", {}, 0},
        {"one Ctrl-C: finish the file, no stop byte", {SIGINT}, 1},
        {"two Ctrl-C: stop byte", {SIGINT, SIGINT}, 12},
        {"SIGTERM: stop byte at once", {SIGTERM}, 11},
        {"Ctrl-C then SIGTERM", {SIGINT, SIGTERM}, 12},
        {"SIGHUP (the terminal closed): stop byte at once", {SIGHUP}, 11},
        {"one more after the stop ends the process", {SIGINT, SIGINT, SIGINT}, -1, SIGINT},
        {"SIGTERM twice ends the process", {SIGTERM, SIGTERM}, -1, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = RunGuard(c.signals);
        if (c.endedBy != 0) {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), c.endedBy);
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        }
    }
}

// A library may end the process with exit() while a guard lives (the windows' library does
// when the display goes away): the exit code stays, the process is not aborted.
TEST(InterruptGuard, ExitWhileAGuardLivesKeepsTheExitCode) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        static volatile uint8_t stopNow = 0;
        static InterruptGuard* guard = new InterruptGuard(&stopNow, "", "");
        (void)guard;
        std::exit(3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

}  // namespace
}  // namespace knr::platform

// The relay of an interrupt to work that watches its own stop signal, in a child process with
// the job's guard: which signals make each kind of relay act, and that it acts once.
#include "job/interrupt_relay.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "job/job_interrupt.h"

namespace knr {
namespace {

// Runs a guard and a relay of kind when in a child, sends it the signals (each one once the
// child has seen it), waits half a second and answers how often the relay acted (the
// child's exit code), or -1.
int ActionsAfter(InterruptRelay::When when, const std::vector<int>& signals) {
    int seen[2];
    if (::pipe(seen) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(seen[0]);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        std::atomic<int> actions{0};
        {
            const JobInterrupt interrupt(StopNotices::AfterBlock);
            const InterruptRelay relay(when, [&actions] { ++actions; });
            for (size_t i = 0; i < signals.size(); ++i) {
                const char token = 's';
                if (::write(seen[1], &token, 1) != 1) ::_exit(99);
                while (platform::InterruptGuard::CaughtCount() <= static_cast<int>(i))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        ::_exit(actions.load());
    }
    ::close(seen[1]);
    char token;
    for (int signo : signals) {
        if (::read(seen[0], &token, 1) != 1) break;
        ::kill(pid, signo);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(seen[0]);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InterruptRelay, ActsOnceWhenTheGuardAsksForItsKindOfStop) {
    using When = InterruptRelay::When;
    struct Case {
        const char* name;
        When when;
        std::vector<int> signals;
        int actions;
    };
    const Case cases[] = {
        {"no signal", When::AnySignal, {}, 0},
        {"a wipe stops on the first Ctrl-C", When::AnySignal, {SIGINT}, 1},
        {"a wipe stops on SIGTERM", When::AnySignal, {SIGTERM}, 1},
        {"a first Ctrl-C lets the file in work finish", When::StopNow, {SIGINT}, 0},
        {"a second Ctrl-C stops at once", When::StopNow, {SIGINT, SIGINT}, 1},
        {"SIGTERM stops at once", When::StopNow, {SIGTERM}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ActionsAfter(c.when, c.signals), c.actions) << c.name;
}

}  // namespace
}  // namespace knr

// SIGINT, SIGTERM and SIGHUP during a console job.
//
// While a guard lives, these signals are blocked in the thread that made it (and so in every
// thread it starts later), and a thread of the guard waits for them with sigtimedwait. That
// thread is always ready to take a signal, so a second Ctrl-C pressed while the job's thread
// sits in a long disk write is taken as a second one: the kernel keeps only one pending
// SIGINT, and a signal that waits for a busy thread would swallow the next one. A handler is
// installed as well, for a thread that does not block them; it does the same and only
// changes lock-free atomics, writes a byte and calls write(2) and sigaction(2), which are
// safe inside a signal handler.
#include "platform/interrupt_signal.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <iterator>
#include <thread>

namespace knr::platform {
namespace {

// SIGHUP: the terminal was closed or the session ended; the job stops as on SIGTERM.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = static_cast<int>(std::size(kSignals));
constexpr int kFinishFile = 1;
constexpr int kStopNow = 2;
constexpr long kWaitSliceNanoseconds = 50'000'000;

std::atomic<int> g_firstSignal{0};
std::atomic<int> g_count{0};
std::atomic<int> g_stage{0};
std::atomic<bool> g_endWaiting{false};
volatile uint8_t* g_stopNow = nullptr;
const std::string* g_notices[2] = {nullptr, nullptr};
struct sigaction g_previous[kSignalCount];
sigset_t g_caught;     // the signals the guard took over (an ignored one stays ignored)
sigset_t g_savedMask;  // the creating thread's mask before the guard
// Made by the guard and joined by it. Not a static std::thread: a process that ends with
// exit() while a guard lives (the windows' library does so when the display goes away) would
// otherwise be aborted by the still joinable thread's destructor.
std::thread* g_waiter = nullptr;

static_assert(std::atomic<int>::is_always_lock_free, "the handler needs lock-free counters");

void WriteNotice(const std::string* notice) {
    if (notice == nullptr) return;
    const char* data = notice->data();
    size_t left = notice->size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, data, left);
        if (n <= 0) return;
        data += n;
        left -= static_cast<size_t>(n);
    }
}

void RestoreActions() {
    for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
}

// The first SIGINT asks to finish the file in work; a second one, or a SIGTERM or SIGHUP at
// any time, asks to stop at once. Two threads may get here at the same time, hence the atomic stage
// changes.
void Take(int signo) {
    int expected = 0;
    g_firstSignal.compare_exchange_strong(expected, signo);
    g_count.fetch_add(1);
    int stage = 0;
    if (signo == SIGINT && g_stage.compare_exchange_strong(stage, kFinishFile)) {
        WriteNotice(g_notices[0]);
    } else if (g_stage.exchange(kStopNow) != kStopNow) {
        if (g_stopNow != nullptr) *g_stopNow = 1;
        WriteNotice(g_notices[1]);
        // A further signal has the effect it had before the guard (by default: the end).
        RestoreActions();
    }
}

void OnSignal(int signo) {
    const int saved = errno;
    Take(signo);
    errno = saved;
}

// A signal after the stop-now one gets the effect it had before the guard, at once.
void TakeEarlierEffect(int signo) {
    RestoreActions();
    sigset_t one;
    ::sigemptyset(&one);
    ::sigaddset(&one, signo);
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::pthread_kill(::pthread_self(), signo);
    ::pthread_sigmask(SIG_BLOCK, &one, nullptr);
}

void WaitForSignals() {
    const timespec slice{0, kWaitSliceNanoseconds};
    while (!g_endWaiting.load()) {
        const int signo = ::sigtimedwait(&g_caught, nullptr, &slice);
        if (signo <= 0) continue;
        if (g_stage.load() == kStopNow) {
            TakeEarlierEffect(signo);
        } else {
            Take(signo);
        }
    }
}

}  // namespace

InterruptGuard::InterruptGuard(volatile uint8_t* stopNow, std::string firstNotice, std::string secondNotice) {
    g_firstSignal.store(0);
    g_count.store(0);
    g_stage.store(0);
    g_endWaiting.store(false);
    g_stopNow = stopNow;
    g_notices[0] = new std::string(std::move(firstNotice));
    g_notices[1] = new std::string(std::move(secondNotice));
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    ::sigemptyset(&action.sa_mask);
    for (int signo : kSignals) ::sigaddset(&action.sa_mask, signo);
    action.sa_flags = SA_RESTART;
    ::sigemptyset(&g_caught);
    for (int i = 0; i < kSignalCount; ++i) {
        ::sigaction(kSignals[i], &action, &g_previous[i]);
        // A signal the process was told to ignore (nohup, a parent's choice) stays ignored.
        if ((g_previous[i].sa_flags & SA_SIGINFO) == 0 && g_previous[i].sa_handler == SIG_IGN) {
            ::sigaction(kSignals[i], &g_previous[i], nullptr);
        } else {
            ::sigaddset(&g_caught, kSignals[i]);
        }
    }
    ::pthread_sigmask(SIG_BLOCK, &g_caught, &g_savedMask);
    g_waiter = new std::thread(WaitForSignals);
}

InterruptGuard::~InterruptGuard() {
    g_endWaiting.store(true);
    if (g_waiter != nullptr) {
        g_waiter->join();
        delete g_waiter;
        g_waiter = nullptr;
    }
    // Signals that came after the waiter's last look count like the others.
    const timespec now{0, 0};
    for (int signo; (signo = ::sigtimedwait(&g_caught, nullptr, &now)) > 0;) {
        if (g_stage.load() != kStopNow) Take(signo);
    }
    RestoreActions();
    ::pthread_sigmask(SIG_SETMASK, &g_savedMask, nullptr);
    g_stopNow = nullptr;
    for (const std::string*& notice : g_notices) {
        delete notice;
        notice = nullptr;
    }
}

int InterruptGuard::CaughtSignal() { return g_firstSignal.load(); }
int InterruptGuard::CaughtCount() { return g_count.load(); }

}  // namespace knr::platform

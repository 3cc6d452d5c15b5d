// SIGINT and SIGTERM during a console job: the handler only changes lock-free atomics, writes
// a byte and calls write(2) and sigaction(2), which are safe inside a signal handler.
#include "platform/interrupt_signal.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace knr::platform {
namespace {

constexpr int kSignals[2] = {SIGINT, SIGTERM};

std::atomic<int> g_firstSignal{0};
std::atomic<int> g_count{0};
constexpr int kFinishFile = 1;
constexpr int kStopNow = 2;
std::atomic<int> g_stage{0};
volatile uint8_t* g_stopNow = nullptr;
const std::string* g_notices[2] = {nullptr, nullptr};
struct sigaction g_previous[2];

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
    for (int i = 0; i < 2; ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
}

// The first SIGINT asks to finish the file in work; a second one, or a SIGTERM at any time,
// asks to stop at once. Two threads may run the handler at the same time, hence the atomic
// stage changes.
void OnSignal(int signo) {
    const int saved = errno;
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
    errno = saved;
}

}  // namespace

InterruptGuard::InterruptGuard(volatile uint8_t* stopNow, std::string firstNotice, std::string secondNotice) {
    g_firstSignal.store(0);
    g_count.store(0);
    g_stage.store(0);
    g_stopNow = stopNow;
    g_notices[0] = new std::string(std::move(firstNotice));
    g_notices[1] = new std::string(std::move(secondNotice));
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    ::sigemptyset(&action.sa_mask);
    for (int signo : kSignals) ::sigaddset(&action.sa_mask, signo);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) {
        ::sigaction(kSignals[i], &action, &g_previous[i]);
        // A signal the process was told to ignore (nohup, a parent's choice) stays ignored.
        if ((g_previous[i].sa_flags & SA_SIGINFO) == 0 && g_previous[i].sa_handler == SIG_IGN)
            ::sigaction(kSignals[i], &g_previous[i], nullptr);
    }
}

InterruptGuard::~InterruptGuard() {
    RestoreActions();
    g_stopNow = nullptr;
    for (const std::string*& notice : g_notices) {
        delete notice;
        notice = nullptr;
    }
}

int InterruptGuard::CaughtSignal() { return g_firstSignal.load(); }
int InterruptGuard::CaughtCount() { return g_count.load(); }
bool InterruptGuard::StoppingNow() { return g_stage.load() == kStopNow; }

}  // namespace knr::platform

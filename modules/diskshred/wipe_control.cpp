// Abort, pause and signal handling of the disk wipes.
#include "diskshred/wipe_control.h"

#include <chrono>
#include <mutex>

#include "knr/abi/disk_engine.h"
#include "platform/named_objects.h"

namespace knr::diskshred {
namespace {

// The last SIGINT or SIGTERM number that OnSignal stored, or 0. It is atomic because the handler
// writes it. The first constructor clears it, ShouldStop reads it, and the last destructor takes
// it.
std::atomic<int> g_caughtSignal{0};
std::mutex g_installLock;
// Counts the live WipeControl objects. Only the first one installs the handlers and only the last
// one restores them, so concurrent wipes share one handler per signal and one g_previous.
int g_installCount = 0;
struct sigaction g_previous[2];
constexpr int kSignals[2] = {SIGINT, SIGTERM};

// Records the signal, then chains to the previous plain handler for the same signal. It skips
// SIG_DFL and SIG_IGN, SA_SIGINFO handlers (whose sa_handler member is not the one set), and
// itself, so it cannot recurse.
void OnSignal(int signo) {
    g_caughtSignal.store(signo);
    for (int i = 0; i < 2; ++i) {
        if (kSignals[i] != signo) continue;
        const struct sigaction& old = g_previous[i];
        if ((old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN &&
            old.sa_handler != OnSignal)
            old.sa_handler(signo);
    }
}

}  // namespace

WipeControl::WipeControl() {
    std::lock_guard<std::mutex> guard(g_installLock);
    // The post-increment means a count of 0 becomes 1 and installs; every later object returns at
    // once.
    if (g_installCount++ > 0) return;
    g_caughtSignal.store(0);
    for (int i = 0; i < 2; ++i) {
        struct sigaction action = {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(kSignals[i], &action, &g_previous[i]);
        // A signal the process ignores stays ignored.
        if ((g_previous[i].sa_flags & SA_SIGINFO) == 0 && g_previous[i].sa_handler == SIG_IGN)
            sigaction(kSignals[i], &g_previous[i], nullptr);
    }
}

WipeControl::~WipeControl() {
    std::lock_guard<std::mutex> guard(g_installLock);
    if (--g_installCount > 0) return;
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
    const int caught = g_caughtSignal.exchange(0);
    for (int i = 0; i < 2; ++i) {
        // The previous actions are already back in place, so raising here gets the default action.
        // A custom previous handler was already called by OnSignal and is not called again.
        if (kSignals[i] == caught && (g_previous[i].sa_flags & SA_SIGINFO) == 0 && g_previous[i].sa_handler == SIG_DFL)
            std::raise(caught);
    }
}

bool WipeControl::SignalCaught() { return g_caughtSignal.load() != 0; }
int WipeControl::CaughtSignal() { return g_caughtSignal.load(); }

// Each round reopens both events, so an event created or removed while waiting is seen. A missing
// pause event, or a set one, lets the wipe go on. A reset one waits up to 100 ms and then checks
// the signal and the abort event again.
bool WipeControl::ShouldStop() const {
    for (;;) {
        if (SignalCaught()) return true;
        if (auto abort = platform::OpenNamedEvent(kKnrDiskAbortEventName); abort && abort->IsSet()) return true;
        auto pause = platform::OpenNamedEvent(kKnrDiskPauseEventName);
        if (!pause || pause->IsSet()) return false;
        pause->Wait(std::chrono::milliseconds(100));
    }
}

}  // namespace knr::diskshred

// The interrupt guard of a job and its notices.
#include "job/job_interrupt.h"

#include <atomic>
#include <string>

#include "foundation/text_service.h"

namespace knr {
namespace {

// The guard that lives now (one at a time), for StopNow.
std::atomic<JobInterrupt*> g_living{nullptr};

// Frames the looked-up text with a line end on each side, so the notice stands on its own line
// whatever the terminal was printing.
std::string Notice(const char* key) { return "\n" + TextService::Instance().Text(key) + "\n"; }

std::string FirstNotice(StopNotices notices) {
    return Notice(notices == StopNotices::BetweenFiles ? "cmd_interrupt_finish_file" : "cmd_interrupt_wipe");
}

std::string SecondNotice(StopNotices notices) {
    // For AfterBlock both notices use the same wipe key, so the user reads the same sentence on
    // the first and the second signal.
    return Notice(notices == StopNotices::BetweenFiles ? "cmd_interrupt_stop_now" : "cmd_interrupt_wipe");
}

}  // namespace

// stopNow_ is declared before guard_, so the byte exists when the guard receives its address. The
// pointer to the living guard is stored only after the guard is built.
JobInterrupt::JobInterrupt(StopNotices notices) : guard_(&stopNow_, FirstNotice(notices), SecondNotice(notices)) {
    g_living.store(this);
}

// Clearing the pointer makes StopNow answer false once the job's guard is gone.
JobInterrupt::~JobInterrupt() { g_living.store(nullptr); }

bool JobInterrupt::StopNow() {
    const JobInterrupt* living = g_living.load();
    return living != nullptr && living->stopNow_ != 0;
}

bool JobInterrupt::Caught() { return platform::InterruptGuard::CaughtCount() > 0; }

int32_t JobInterrupt::ExitCode(int32_t code) {
    const int caught = platform::InterruptGuard::CaughtSignal();
    // Example: Ctrl-C is SIGINT, number 2, so the job exits with 128 + 2 = 130. With no signal
    // caught, code passes through unchanged.
    return caught != 0 ? kInterruptedExitBase + caught : code;
}

}  // namespace knr

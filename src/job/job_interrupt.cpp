// The interrupt guard of a job and its notices.
#include "job/job_interrupt.h"

#include <string>

#include "foundation/text_service.h"

namespace knr {
namespace {

std::string Notice(const char* key) { return "\n" + TextService::Instance().Text(key) + "\n"; }

std::string FirstNotice(StopNotices notices) {
    return Notice(notices == StopNotices::BetweenFiles ? "cmd_interrupt_finish_file" : "cmd_interrupt_wipe");
}

std::string SecondNotice(StopNotices notices) {
    return Notice(notices == StopNotices::BetweenFiles ? "cmd_interrupt_stop_now" : "cmd_interrupt_wipe");
}

}  // namespace

JobInterrupt::JobInterrupt(StopNotices notices) : guard_(&stopNow_, FirstNotice(notices), SecondNotice(notices)) {}

bool JobInterrupt::Caught() { return platform::InterruptGuard::CaughtCount() > 0; }

int32_t JobInterrupt::ExitCode(int32_t code) {
    const int caught = platform::InterruptGuard::CaughtSignal();
    return caught != 0 ? kInterruptedExitBase + caught : code;
}

}  // namespace knr

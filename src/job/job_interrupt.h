// Ctrl-C and SIGTERM during one job: the guard with the notices the user reads, the stop
// byte the engines watch, and the exit code of a stopped job (128 + the first signal's
// number, 130 for Ctrl-C). A job that works file by file stops after the file in work on a
// first Ctrl-C and after the engine's current block on a second one (or on SIGTERM); a wipe
// stops after its current block at once and says so both times.
#pragma once

#include <cstdint>

#include "platform/interrupt_signal.h"

namespace knr {

enum class StopNotices {
    BetweenFiles,  // "finishing the file in work", then "stopping now"
    AfterBlock,    // the wipe's notice, both times
};

// The exit code of a job stopped by a signal: this + the signal number.
inline constexpr int32_t kInterruptedExitBase = 128;

class JobInterrupt {
public:
    explicit JobInterrupt(StopNotices notices);
    ~JobInterrupt();
    JobInterrupt(const JobInterrupt&) = delete;
    JobInterrupt& operator=(const JobInterrupt&) = delete;

    // The byte the engines read as their abort flag; 1 once they must stop at once.
    volatile uint8_t* StopFlag() { return &stopNow_; }

    // Whether a signal was caught while a guard lived.
    static bool Caught();
    // Whether the living guard asks the engines to stop at once (its stop byte is 1): after
    // a second Ctrl-C or a SIGTERM. False without a guard.
    static bool StopNow();
    // 128 + the first signal's number when one was caught, else code.
    static int32_t ExitCode(int32_t code);

private:
    volatile uint8_t stopNow_ = 0;
    platform::InterruptGuard guard_;
};

}  // namespace knr

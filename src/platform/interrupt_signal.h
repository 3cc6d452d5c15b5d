// Ctrl-C and termination requests during a console job. While an InterruptGuard lives, a
// first SIGINT only records that the job must stop at its next safe point (the end of the
// file in work) and writes the guard's first notice to standard error. A second SIGINT, or a
// SIGTERM at any time (a system shutting down or a service manager waits only seconds), or a
// SIGHUP (the terminal closed, the session ended) writes 1 into the job's stop byte, so the
// engine stops after its current block, and writes the second notice; from then on the
// signals have their default effect again, so one more Ctrl-C ends the program at once. The
// signals are taken by a thread of the guard, so two Ctrl-C in a row count as two even while
// the job's thread waits for the disk. One guard at
// a time; threads started while it lives do not take the signals.
#pragma once

#include <cstdint>
#include <string>

namespace knr::platform {

class InterruptGuard {
public:
    // stopNow: the byte the engine reads as its abort flag; it must outlive the guard.
    InterruptGuard(volatile uint8_t* stopNow, std::string firstNotice, std::string secondNotice);
    // Puts the earlier signal actions back.
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // The first signal caught while the guard lives (SIGINT, SIGTERM or SIGHUP), 0 while none.
    static int CaughtSignal();
    // How many signals were caught while the guard lives.
    static int CaughtCount();
};

}  // namespace knr::platform

// Whether a wipe may go on: the named events "DiskShredAbort" (exists and set: stop) and
// "DiskShredPause" (exists and reset: wait), and SIGINT/SIGTERM that arrive while a wipe
// runs. During a wipe the engine catches both signals so it can stop after the current
// block and remove its work; a handler installed before is still called, and a signal
// whose previous action was the default one is raised again once the wipe has cleaned up.
#pragma once

#include <atomic>
#include <csignal>

namespace knr::diskshred {

class WipeControl {
public:
    WipeControl();   // installs the signal handlers (counted across concurrent wipes)
    ~WipeControl();  // restores them; re-raises a caught signal whose default was to end
    WipeControl(const WipeControl&) = delete;
    WipeControl& operator=(const WipeControl&) = delete;

    // Waits while paused; answers true when the wipe must stop.
    bool ShouldStop() const;
    // A stop asked by a caught signal (also true once ShouldStop saw one).
    static bool SignalCaught();
    // The signal number caught during the current wipes, or 0 (for tests).
    static int CaughtSignal();
};

}  // namespace knr::diskshred

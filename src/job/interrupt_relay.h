// Hands a stop that a signal asked for to work that does not read the job's stop byte: the
// disk engine, which watches its named abort event, and the dialog jobs, whose engines read
// the abort flag of their window. A thread of the relay watches the job's interrupt guard
// and runs the action once, on that thread, when the guard asks for the stop; the relay
// ends with its owner.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace knr {

class InterruptRelay {
public:
    enum class When {
        AnySignal,  // the first Ctrl-C or SIGTERM (a wipe stops after its current block)
        StopNow,    // only once the guard stops the engines at once (a second Ctrl-C, SIGTERM)
    };

    InterruptRelay(When when, std::function<void()> action);
    ~InterruptRelay();  // stops watching; an action under way is finished first
    InterruptRelay(const InterruptRelay&) = delete;
    InterruptRelay& operator=(const InterruptRelay&) = delete;

private:
    void Watch();

    const When when_;
    std::function<void()> action_;
    std::atomic<bool> done_{false};
    std::thread watcher_;
};

}  // namespace knr

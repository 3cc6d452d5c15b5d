// Watching the interrupt guard for work that reads its own stop signal.
#include "job/interrupt_relay.h"

#include <chrono>

#include "job/job_interrupt.h"

namespace knr {
namespace {

// How often the guard is looked at: well below the second a user waits for a stop.
constexpr std::chrono::milliseconds kLookInterval{20};

}  // namespace

InterruptRelay::InterruptRelay(When when, std::function<void()> action)
    : when_(when), action_(std::move(action)), watcher_([this] { Watch(); }) {}

InterruptRelay::~InterruptRelay() {
    done_ = true;
    watcher_.join();
}

void InterruptRelay::Watch() {
    while (!done_) {
        const bool asked = when_ == When::AnySignal ? JobInterrupt::Caught() : JobInterrupt::StopNow();
        if (asked) {
            action_();
            return;
        }
        std::this_thread::sleep_for(kLookInterval);
    }
}

}  // namespace knr

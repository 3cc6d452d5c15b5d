// The caller's hold on a running job: the abort flag it may set at any time and the pause
// event the engine creates (set means run). Checked between blocks.
#pragma once

#include <cstdint>

#include "platform/named_objects.h"

namespace knr::shredding {

class RunControl {
public:
    explicit RunControl(volatile uint8_t* abortFlag) : abortFlag_(abortFlag), pause_(true, true) {}

    // Waits while paused; answers false once the abort flag is set.
    bool Proceed() {
        while (!Aborted()) {
            if (pause_.Wait(std::chrono::milliseconds(50))) {
                return !Aborted();
            }
        }
        return false;
    }
    bool Aborted() const { return abortFlag_ != nullptr && *abortFlag_ != 0; }

    platform::Event& PauseEvent() { return pause_; }
    // The address handed to the progress callback; it stays valid for the whole call.
    platform::Event** PauseEventAddress() { return &pausePointer_; }

private:
    volatile uint8_t* abortFlag_;
    platform::Event pause_;
    platform::Event* pausePointer_ = &pause_;
};

}  // namespace knr::shredding

// Raising the disk engine's abort event on an interrupt.
#include "disk/interrupt_abort.h"

#include "knr/abi/disk_engine.h"

namespace knr::disk {

InterruptAbort::InterruptAbort()
    : relay_(InterruptRelay::When::AnySignal,
             [this] {
                 event_ = platform::CreateNamedEvent(kKnrDiskAbortEventName, true, true);
                 event_->Set();  // the event may exist already, from the abort button
             }) {}

}  // namespace knr::disk

// Stops the disk engine when the job is interrupted: on the first Ctrl-C or SIGTERM the
// named event "DiskShredAbort" is raised, which every wiping thread of the engine watches,
// so the wipes stop after their current block and remove their work. Used by the console
// road and the dialog road alike, for as long as the engine runs.
#pragma once

#include "job/interrupt_relay.h"
#include "platform/named_objects.h"

namespace knr::disk {

class InterruptAbort {
public:
    InterruptAbort();
    InterruptAbort(const InterruptAbort&) = delete;
    InterruptAbort& operator=(const InterruptAbort&) = delete;

private:
    platform::EventHandle event_;  // kept (and so the stop seen) while the engine runs
    InterruptRelay relay_;         // declared last: it ends before the event goes
};

}  // namespace knr::disk

// What became of one log entry, in the four words a report counts: shredded, failed,
// skipped (left alone on purpose: in use, write-protected, devices and pipes, other file
// systems, protected roots) and not started (the job stopped before reaching it). The
// tallies of a whole log go into the page's header and summary and into the companion.
#pragma once

#include <cstdint>
#include <string_view>

namespace knr {

enum class LogKind : int32_t;

enum class EntryOutcome { Shredded, Failed, Skipped, NotStarted };

// The outcome of an entry's result as its kind reads it (a disk step is done with 1).
EntryOutcome OutcomeOf(LogKind kind, int32_t result);

// The word the companion writes for an outcome: "shredded", "failed", "skipped",
// "not_started".
std::string_view OutcomeWord(EntryOutcome outcome);

struct OutcomeCounts {
    int64_t shredded = 0;
    int64_t failed = 0;
    int64_t skipped = 0;
    int64_t notStarted = 0;

    void Add(EntryOutcome outcome);
    int64_t Total() const { return shredded + failed + skipped + notStarted; }
};

}  // namespace knr

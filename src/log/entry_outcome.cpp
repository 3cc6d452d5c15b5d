// Reading entry results as outcomes and counting them.
#include "log/entry_outcome.h"

#include "log/operation_log.h"
#include "knr/abi/shredding.h"

namespace knr {

namespace {

// Any other value of a disk step counts as failed.
constexpr int32_t kDiskStepDone = 1;

// Results of entries the engine left alone by rule, untouched.
bool IsSkipped(int32_t result) {
    // These results mean the engine left the entry untouched by rule, so they count as skipped
    // rather than failed.
    switch (result) {
        case kKnrShredInUse:
        case kKnrShredWriteProtected:
        case kKnrShredProtectedRoot:
        case kKnrShredOtherFileSystem:
        case kKnrShredSpecialFile:
        case kKnrShredHardLinked:
            return true;
        default:
            return false;
    }
}

}  // namespace

EntryOutcome OutcomeOf(LogKind kind, int32_t result) {
    // Disk wipe entries are settled first because their results are step values, not shredding
    // codes: 1 is shredded and anything else is failed. A disk step is never skipped or not
    // started.
    if (kind == LogKind::DiskWipe) return result == kDiskStepDone ? EntryOutcome::Shredded : EntryOutcome::Failed;
    if (result == kKnrShredOk) return EntryOutcome::Shredded;
    if (result == kKnrShredNotStarted) return EntryOutcome::NotStarted;
    // Example: kKnrShredInUse gives Skipped, while a code missing from IsSkipped (and not Ok or
    // NotStarted) gives Failed.
    return IsSkipped(result) ? EntryOutcome::Skipped : EntryOutcome::Failed;
}

std::string_view OutcomeWord(EntryOutcome outcome) {
    switch (outcome) {
        case EntryOutcome::Shredded:
            return "shredded";
        case EntryOutcome::Skipped:
            return "skipped";
        case EntryOutcome::NotStarted:
            return "not_started";
        case EntryOutcome::Failed:
            // Failed breaks out to the return below, so a value outside the enum also reads
            // "failed" and the function returns on every path.
            break;
    }
    return "failed";
}

void OutcomeCounts::Add(EntryOutcome outcome) {
    // Each of the four outcomes raises exactly one count, so Total matches the number of Add calls
    // made with them.
    switch (outcome) {
        case EntryOutcome::Shredded:
            ++shredded;
            break;
        case EntryOutcome::Failed:
            ++failed;
            break;
        case EntryOutcome::Skipped:
            ++skipped;
            break;
        case EntryOutcome::NotStarted:
            ++notStarted;
            break;
    }
}

}  // namespace knr

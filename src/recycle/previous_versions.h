// The previous-versions step that closes the interactive shred jobs: the drive letters the
// job shredded on, the "LeavePV" setting that turns the step off, and the call of the module
// "KNRPVG.dll" that offers to remove the snapshots still holding what was shredded, with the
// handling of its answer (1: noted in the log; -2: "LeavePV" = 1 per user from now on).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "knr/abi/previous_versions.h"

namespace knr {

class CKNRTKelnorCallBackDialog;
class OperationLog;

// Whether "LeavePV" under the product's "\Shredding" key counts as set: a non-zero value
// machine-wide, or else a non-zero value per user. Missing counts as 0.
bool ReadLeavePV();

// The drives of one job, for one offer. Created by the job, deleted after OfferRemoval.
class PreviousVersionsList {
public:
    // parent: the job's progress object; its window (when it has one) owns the module's window.
    // Only its inline members are used, so this step links without the shred subsystem.
    explicit PreviousVersionsList(CKNRTKelnorCallBackDialog& parent);

    // Records a drive letter ('a'..'z' count as 'A'..'Z'; anything else is ignored): each
    // letter once, in the order of first use; a letter beyond the 25th distinct one is dropped.
    void AddDrive(char letter);

    CKNRTKelnorCallBackDialog& Parent() const { return parent_; }
    // The 25 slots as handed to the module (zero after the last letter).
    const char* DriveLetters() const { return driveLetters_.data(); }
    // The recorded letters, in order.
    std::string_view Letters() const;

private:
    CKNRTKelnorCallBackDialog& parent_;
    std::array<char, KNR_PVG_DRIVE_SLOTS> driveLetters_{};
};

// Calls "ShowRemovePVGUI" of "KNRPVG.dll" with the list's parent, algorithm and letters, and
// acts on the answer: 1 notes the removal in log (may be null), -2 writes "LeavePV" = 1 to the
// per-user hive. A missing module or export prints its "Message: ..." line and answers 0.
// The module's rows for each snapshot go into log. Answers the module's answer.
int32_t OfferRemoval(PreviousVersionsList& list, int32_t algorithm, OperationLog* log);

}  // namespace knr

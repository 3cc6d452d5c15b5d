// Telling the user that a wipe found the blocks its file system keeps back still lent by an
// earlier wipe that was killed, and gave them back: one line on the terminal and one entry
// in the log of the wipe.
#pragma once

#include "disk/disk_message.h"

namespace knr {
class OperationLog;
}

namespace knr::disk {

// The log step of the entry (after 1 free space, 2 slack, 3 file-name table).
inline constexpr int32_t kReserveRestoredStep = 4;

void ReportRestoredReserve(const DiskMessage& message, OperationLog& log);

}  // namespace knr::disk

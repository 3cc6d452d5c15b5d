// Telling the user that a wipe found the blocks its file system keeps back still lent by an
// earlier wipe that was killed, and gave them back: one line on the terminal and one entry
// in the log of the wipe.
#pragma once

#include "disk/disk_message.h"

namespace knr {
class OperationLog;
}

namespace knr::disk {

void ReportRestoredReserve(const DiskMessage& message, OperationLog& log);

}  // namespace knr::disk

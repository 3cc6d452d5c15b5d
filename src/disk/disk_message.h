// The messages of a disk wipe as the progress view reads them: only the two low bytes of
// the number count; a file-table result also arrives as a free-space progress report of
// 500 or 501; completion messages carry the drive letter in the high word and a 16-bit
// result in the low word.
#pragma once

#include <cstdint>

#include "knr/abi/disk_engine.h"

namespace knr::disk {

enum class DiskMessageKind {
    NotDisk,  // for the view's normal handling
    Ignored,  // a disk group (0xFD, 0xFE, 0xFF) with an unknown kind: consumed
    ThreadStarted,
    DiskTotalFiles,     // count, bytes
    DiskCurrentFiles,   // count
    FileTableResult,    // result (from a progress report of 500 or 501)
    FreeSpaceDone,      // threadId, result, letter
    FreeSpaceEstimate,  // threadId, value = seconds
    FreeSpaceSpeed,     // threadId, value = speed
    SlackTotalFiles,    // threadId, count
    SlackProgress,      // threadId, count
    SlackDone,          // threadId, result, letter
    FileTableStarted,   // threadId
    FileTableDone,      // result, letter
    ReserveRestored,    // value = blocks given back, letter
};

struct DiskMessage {
    DiskMessageKind kind = DiskMessageKind::NotDisk;
    uint32_t threadId = 0;
    int32_t count = 0;
    int64_t value = 0;  // bytes, seconds or speed
    int32_t result = 0;
    char letter = 0;
};

DiskMessage DecodeDiskMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

}  // namespace knr::disk

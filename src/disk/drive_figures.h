// The figures of a drive that a free-space log entry carries: its free bytes, and its free
// and total size counted in 512-byte sectors; all zero when the drive cannot be read.
#pragma once

#include "log/operation_log.h"

namespace knr::disk {

inline constexpr int32_t kSectorBytes = 512;

LogEntryStats DriveLogStats(char letter);

}  // namespace knr::disk

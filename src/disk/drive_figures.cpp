// Reading a drive's figures from the drive table.
#include "disk/drive_figures.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/drive_table.h"

namespace knr::disk {
namespace {

// A sector count in the log's 32-bit field; a drive above 1 TiB shows the largest value.
int32_t Sectors(uint64_t bytes) {
    return static_cast<int32_t>(
        std::min<uint64_t>(bytes / kSectorBytes, static_cast<uint64_t>(std::numeric_limits<int32_t>::max())));
}

}  // namespace

LogEntryStats DriveLogStats(char letter) {
    LogEntryStats stats;
    stats.driveLetter = letter;
    const platform::DriveTable table = platform::DriveTable::Load();
    const platform::Drive* drive = table.Find(letter);
    if (drive == nullptr || !drive->mounted) return stats;
    const auto space = platform::QuerySpace(drive->mountPoint);
    if (!space || space->blockSize == 0) return stats;
    stats.byteCount = space->freeBytes;
    stats.counterA = kSectorBytes;
    stats.counterB = Sectors(space->freeBytes);
    stats.counterC = Sectors(space->totalBytes);
    return stats;
}

}  // namespace knr::disk

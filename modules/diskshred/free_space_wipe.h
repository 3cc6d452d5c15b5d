// Free space: fill files in the work folder take every free block of the file system with
// the method's first pass (large files, two written at once around the page cache where the
// file system allows it, then smaller writes down to one block), are synced, overwritten in
// place with the further passes, read back when the method verifies, and removed. On ext4
// the blocks that the file system keeps back for itself ("reserved_clusters") and on xfs the
// reserved block pool are lent to the fill only at the end, for a short direct-written top-up
// that goes through all passes and is removed before the reserve comes back. File systems
// whose small files live inside their record table (NTFS) also get their free records filled
// with small files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

#include "diskshred/wipe_control.h"
#include "diskshred/wipe_reporter.h"
#include "diskshred/work_folder.h"

namespace knr::diskshred {

// The writes of the fill, replaceable in tests (a full disk, an I/O error). Two fill files
// are written at once, so both functions are called from two threads.
struct FillIo {
    std::function<ssize_t(int fd, const void* data, size_t size, off_t offset)> write;
    std::function<int(int fd)> sync;
    static FillIo Posix();
};

struct FreeSpaceOutcome {
    int32_t result = 1;        // KnrDiskResult
    uint64_t bytesFilled = 0;  // bytes the first pass took
    int32_t files = 0;         // fill files made
};

FreeSpaceOutcome WipeFreeSpace(const WipeTarget& target, int32_t method, const WipeControl& control,
                               WipeReporter& reporter, const FillIo& io = FillIo::Posix());

// Trims the free blocks (FITRIM); false when the file system or device does not support it.
bool TrimFreeSpace(int rootFd);

}  // namespace knr::diskshred

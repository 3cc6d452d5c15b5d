// The file-name table: what a file system keeps of deleted files' names and records.
// - Free inodes (ext4, xfs) and free MFT records (NTFS) keep a deleted file's metadata, and
//   on NTFS its names and small contents. Many empty files with long random names are made
//   in the work folder, which reuses those free inodes and records and the freed directory
//   space, and are then removed.
// - The metadata journal (ext3/4) and the log (xfs) keep copies of recently changed
//   directory blocks, deleted names among them. After the name files are gone the journal
//   is cycled: transactions that change only the work folder's own metadata are committed
//   until more than twice the journal's size has been written through it.
// Not reached: stale entries inside directories that are still in use (their blocks are
// live metadata of other folders).
#pragma once

#include <cstdint>
#include <string>

#include "diskshred/wipe_control.h"
#include "diskshred/work_folder.h"

namespace knr::diskshred {

struct FileTableOutcome {
    int32_t result = 1;           // KnrDiskResult
    uint64_t namesWritten = 0;    // name files made (inodes or records reused)
    uint64_t journalBytes = 0;    // journal size found (0: none)
    uint64_t journalWritten = 0;  // estimated bytes pushed through the journal
};

FileTableOutcome WipeFileTable(const WipeTarget& target, const WipeControl& control);

}  // namespace knr::diskshred

// File slack: the bytes between the end of a regular file and the end of its last block,
// where earlier contents of that block survive. Each file of the mount (one link only, on
// this file system, not open elsewhere, not immutable or append-only, last block allocated)
// is extended over its slack with each pass of the method, synced, truncated back to its
// size and given back its access and modification times. Before a file is extended its
// path, size and times go into a record in the work folder, so a run that is killed halfway
// is repaired by the next one.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "diskshred/wipe_control.h"
#include "diskshred/wipe_reporter.h"

namespace knr::diskshred {

struct SlackOutcome {
    int32_t result = 1;   // KnrDiskResult
    int64_t wiped = 0;    // files whose slack was overwritten
    int64_t skipped = 0;  // files left alone because they were in use or failed
};

// Wipes the slack of every file under the mount root rootFd; workFd is the held work folder.
SlackOutcome WipeFileSlack(int rootFd, int workFd, int32_t method, const WipeControl& control, WipeReporter& reporter);

// Restores the file named by a pending slack record in the work folder (size and times)
// and removes the record.
void RestorePendingSlack(int rootFd, int workFd);

}  // namespace knr::diskshred

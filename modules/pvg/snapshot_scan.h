// Finding the snapshots that may still hold what a job shredded: for each drive letter, the
// btrfs file system behind it (through the drive table) and every snapshot reachable through
// any of that file system's mounts. A drive of any other file system is passed over at once.
#pragma once

#include <string_view>
#include <vector>

#include "platform/drive_table.h"
#include "pvg/snapshot.h"

namespace knr::pvg {

// The snapshots of the file systems behind letters (each file system once), in letter order
// and then by path; each carries the letter of the mount it was found through. A mounted subvolume (the live system, or
// a snapshot booted into) is never listed.
std::vector<Snapshot> FindSnapshots(std::string_view letters, const platform::DriveTable& table);

}  // namespace knr::pvg

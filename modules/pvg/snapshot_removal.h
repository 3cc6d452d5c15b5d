// Removing one snapshot with everything that belongs to it: its subvolumes (libbtrfsutil)
// and, for snapper and timeshift, the record folder with the record. Everything that could
// stop the removal halfway (rights, nested subvolumes of others) is checked before anything
// is touched.
#pragma once

#include <cstdint>
#include <string>

#include "pvg/snapshot.h"

namespace knr::pvg {

// Whether the file system on device is mounted with "user_subvol_rm_allowed" (read from
// /proc/self/mounts, or the table $KNR_MOUNT_TABLE names).
bool UserRemovalAllowed(const std::string& device);

// Whether this process may remove all of snapshot: as root always; otherwise only where the
// file system lets users remove subvolumes, every subvolume of it is writable (not a
// read-only snapshot) and every folder involved is writable by us.
bool MayRemove(const Snapshot& snapshot, bool userRemovalAllowed);

struct RemovalOutcome {
    int32_t result = 0;   // a KnrPvgRowResult
    int systemError = 0;  // errno of the step that failed, else 0
};

// Removes the snapshot: subvolumes deepest first, then the record's files and folder.
// Refuses before touching anything when mayRemove is false (no permission) or a subvolume
// holds a further subvolume that does not belong to the snapshot.
RemovalOutcome RemoveSnapshot(const Snapshot& snapshot);

}  // namespace knr::pvg

// The btrfs drive of the previous-versions tests.
#include "forensic/pvg/snapshot_drive.h"

#include <btrfsutil.h>

namespace knr::forensic {

// The Drives section comes last, so callers can append more letter lines to it.
std::string SnapshotDriveSettings(char letter, const std::string& mountPoint) {
    return "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n"
           "\"KNRPVG.dll\"=\"" KNR_BIN_DIR
           "\"\n\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\Drives]\n\"" +
           std::string(1, letter) + "\"=\"" + mountPoint + "\"\n";
}

// Returns true only when libbtrfsutil reports BTRFS_UTIL_OK.
bool CreateSubvolume(const std::string& path) {
    return btrfs_util_create_subvolume(path.c_str(), 0, nullptr, nullptr) == BTRFS_UTIL_OK;
}

bool CreateSnapshot(const std::string& from, const std::string& to) {
    // The source must be a subvolume.
    return btrfs_util_create_snapshot(from.c_str(), to.c_str(), BTRFS_UTIL_CREATE_SNAPSHOT_READ_ONLY, nullptr,
                                      nullptr) == BTRFS_UTIL_OK;
}

// False for a path that is not a subvolume and for any error.
bool IsSubvolume(const std::string& path) { return btrfs_util_is_subvolume(path.c_str()) == BTRFS_UTIL_OK; }

}  // namespace knr::forensic

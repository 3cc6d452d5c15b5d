// Removal of snapshots and their records.
#include "pvg/snapshot_removal.h"

#include <btrfsutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "knr/abi/previous_versions.h"
#include "platform/paths.h"
#include "platform/regular_file.h"

namespace knr::pvg {

namespace {

// Deleter, so the iterator is destroyed on every return path, the early true included.
struct IteratorFree {
    void operator()(btrfs_util_subvolume_iterator* it) const { btrfs_util_destroy_subvolume_iterator(it); }
};
// Closes the directory when its holder leaves scope, on the error returns too.
struct DirClose {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Adding or removing an entry needs both write and search rights on the folder, so both are asked
// together.
bool Writable(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

// Whether a subvolume holds a further subvolume that is not in allowed.
bool HoldsOtherSubvolumes(const std::string& subvolume, const std::vector<std::string>& allowed) {
    // A subvolume that cannot be iterated answers false, which leaves it to the deletion to report
    // its own error.
    btrfs_util_subvolume_iterator* raw = nullptr;
    if (btrfs_util_create_subvolume_iterator(subvolume.c_str(), 0, 0, &raw) != BTRFS_UTIL_OK) return false;
    const std::unique_ptr<btrfs_util_subvolume_iterator, IteratorFree> iterator(raw);
    char* relative = nullptr;
    // The iterator yields every nested subvolume at any depth, relative to subvolume; joined as
    // "/mnt/S" + "/" + "x", the path must match an entry of allowed exactly as it is spelled
    // there.
    while (btrfs_util_subvolume_iterator_next(iterator.get(), &relative, nullptr) == BTRFS_UTIL_OK) {
        const std::string child = subvolume + "/" + relative;
        // Freed before the check so the early return leaks nothing; child already holds a copy.
        std::free(relative);
        if (std::find(allowed.begin(), allowed.end(), child) == allowed.end()) return true;
    }
    return false;
}

// Removes the regular files of the record folder, then the folder. Answers errno, 0 on success.
int RemoveRecordFolder(const std::string& folder) {
    {
        // The inner scope closes the directory before the rmdir below.
        const std::unique_ptr<DIR, DirClose> dir(::opendir(folder.c_str()));
        if (!dir) return errno;
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            struct stat info {};
            // With AT_SYMLINK_NOFOLLOW a symbolic link is judged and unlinked as itself, never
            // through its target.
            if (::fstatat(::dirfd(dir.get()), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
            // A subfolder stops the walk: files unlinked before it stay removed and the folder
            // stays.
            if (S_ISDIR(info.st_mode)) return ENOTEMPTY;  // not the tool's: left alone
            if (::unlinkat(::dirfd(dir.get()), name.c_str(), 0) != 0) return errno;
        }
    }
    // rmdir answers its own errno when the folder is not empty or cannot be removed.
    return ::rmdir(folder.c_str()) == 0 ? 0 : errno;
}

}  // namespace

// A set, non-empty KNR_MOUNT_TABLE replaces the process's mount table as the file read.
bool UserRemovalAllowed(const std::string& device) {
    const char* fixture = std::getenv("KNR_MOUNT_TABLE");
    const std::string table = fixture != nullptr && fixture[0] != '\0' ? fixture : "/proc/self/mounts";
    const platform::FileRead file = platform::ReadRegularFile(table);
    if (!file.Ok()) return false;
    std::istringstream lines(file.content);
    std::string source, point, type, options;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        // The first four whitespace-separated fields are device, mount point, type and options;
        // short lines, other devices and other types are skipped, and any one matching line
        // carrying the option answers true.
        if (!(fields >> source >> point >> type >> options) || source != device || type != "btrfs") continue;
        std::istringstream each(options);
        std::string option;
        while (std::getline(each, option, ',')) {
            if (option == "user_subvol_rm_allowed") return true;
        }
    }
    return false;
}

bool MayRemove(const Snapshot& snapshot, bool userRemovalAllowed) {
    // As root every other check is skipped.
    if (::geteuid() == 0) return true;
    if (!userRemovalAllowed) return false;
    for (const std::string& subvolume : snapshot.subvolumes) {
        // The kernel lets a user remove only a writable subvolume he could write into.
        bool readOnly = true;
        // A flag that cannot be read counts as read-only.
        if (btrfs_util_get_subvolume_read_only(subvolume.c_str(), &readOnly) != BTRFS_UTIL_OK || readOnly) return false;
        if (!Writable(platform::ParentFolder(subvolume)) || !Writable(subvolume)) return false;
    }
    // A plain snapshot has no record folder, so its subvolumes alone decide; a tool's record
    // folder and its parent must both be writable, because its files are unlinked and then the
    // folder itself is removed.
    return snapshot.recordFolder.empty() ||
           (Writable(snapshot.recordFolder) && Writable(platform::ParentFolder(snapshot.recordFolder)));
}

RemovalOutcome RemoveSnapshot(const Snapshot& snapshot) {
    // The flag set at scan time is taken as it stands; the rights are not checked again here.
    if (!snapshot.mayRemove) return {KNR_PVG_ROW_NO_PERMISSION, EPERM};
    // This first pass changes nothing: a missing subvolume (ENOENT) or one holding a subvolume
    // from elsewhere (ENOTEMPTY) refuses the whole snapshot before any deletion.
    for (const std::string& subvolume : snapshot.subvolumes) {
        if (btrfs_util_is_subvolume(subvolume.c_str()) != BTRFS_UTIL_OK) return {KNR_PVG_ROW_FAILED, ENOENT};
        if (HoldsOtherSubvolumes(subvolume, snapshot.subvolumes)) return {KNR_PVG_ROW_FAILED, ENOTEMPTY};
    }
    // Deleted in list order, which the scan sorts longest path first, so a nested subvolume goes
    // before the one holding it; flags 0 asks for no recursive deletion.
    for (const std::string& subvolume : snapshot.subvolumes) {
        // Cleared so that a failure which sets no errno is reported as EIO rather than a stale
        // value.
        errno = 0;
        if (btrfs_util_delete_subvolume(subvolume.c_str(), 0) != BTRFS_UTIL_OK) {
            const int error = errno != 0 ? errno : EIO;
            // EPERM and EACCES count as missing rights; every other error counts as a failure.
            return {error == EPERM || error == EACCES ? KNR_PVG_ROW_NO_PERMISSION : KNR_PVG_ROW_FAILED, error};
        }
    }
    if (snapshot.recordFolder.empty()) return {KNR_PVG_ROW_REMOVED, 0};
    // The record goes only after every subvolume is gone; if it cannot be removed the answer is
    // RECORD_KEPT with that errno.
    const int error = RemoveRecordFolder(snapshot.recordFolder);
    return error == 0 ? RemovalOutcome{KNR_PVG_ROW_REMOVED, 0} : RemovalOutcome{KNR_PVG_ROW_RECORD_KEPT, error};
}

}  // namespace knr::pvg

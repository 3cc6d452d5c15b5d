// Entry details over statx, the effective user and folder creation.
#include "platform/entry_details.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

namespace knr::platform {
namespace {

// Regular files, folders and links are tested first; character and block devices both map to
// Device, and anything else to Other.
EntryKind KindOf(uint32_t mode) {
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISDIR(mode)) return EntryKind::Folder;
    if (S_ISLNK(mode)) return EntryKind::Link;
    if (S_ISFIFO(mode)) return EntryKind::Fifo;
    if (S_ISSOCK(mode)) return EntryKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return EntryKind::Device;
    return EntryKind::Other;
}

}  // namespace

EntryDetails DetailsAt(int dirFd, const char* name, bool follow) {
    EntryDetails details;
    struct statx sx {};
    // AT_NO_AUTOMOUNT keeps an automount point from being mounted just because it is read.
    int flags = AT_NO_AUTOMOUNT | (follow ? 0 : AT_SYMLINK_NOFOLLOW);
    // With an empty name and an open folder, AT_EMPTY_PATH reads dirFd itself instead of failing
    // on the empty name.
    if (dirFd != AT_FDCWD && name[0] == '\0') flags |= AT_EMPTY_PATH;
    if (::statx(dirFd, name, flags, STATX_BASIC_STATS | STATX_MNT_ID, &sx) != 0) {
        // On failure kind stays Missing, so Exists() is false and error holds the reason, such as
        // ENOENT.
        details.error = errno;
        return details;
    }
    details.kind = KindOf(sx.stx_mode);
    details.ownerId = sx.stx_uid;
    // The mask drops the file-type bits: a mode of 0100644 keeps 0644.
    details.mode = sx.stx_mode & 07777U;
    details.size = sx.stx_size;
    details.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    // The mount id is used only when the kernel reports it in stx_mask; otherwise it stays 0.
    details.mountId = (sx.stx_mask & STATX_MNT_ID) != 0 ? sx.stx_mnt_id : 0;
    details.inode = sx.stx_ino;
    details.links = sx.stx_nlink;
    // A reported I/O size of zero falls back to 4096.
    details.blockSize = sx.stx_blksize == 0 ? 4096 : sx.stx_blksize;
    details.modifiedSeconds = sx.stx_mtime.tv_sec;
    details.mountRootKnown = (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0;
    details.mountRoot = (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    return details;
}

EntryDetails DetailsOf(const std::string& path) { return DetailsAt(AT_FDCWD, path.c_str(), false); }

EntryDetails DetailsFollowing(const std::string& path) { return DetailsAt(AT_FDCWD, path.c_str(), true); }

uint32_t EffectiveUserId() { return static_cast<uint32_t>(::geteuid()); }

int CreateFolder(const std::string& path, uint32_t mode) {
    if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return 0;
    return errno;
}

}  // namespace knr::platform

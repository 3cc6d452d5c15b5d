// What the trash and temporary-files jobs must know about an entry before they let anything
// shred it: its kind (a link, a pipe, a socket or a device is never a target), its owner, the
// sticky bit of a shared trash folder, and its mount. Also the effective user and a folder
// made with a given mode.
#pragma once

#include <cstdint>
#include <string>

namespace knr::platform {

enum class EntryKind { Missing, File, Folder, Link, Fifo, Socket, Device, Other };

struct EntryDetails {
    EntryKind kind = EntryKind::Missing;
    uint32_t ownerId = 0;
    uint32_t mode = 0;  // permission bits with set-id and sticky bits (07777)
    uint64_t size = 0;
    uint64_t device = 0;   // equal device and mount id: the same mount
    uint64_t mountId = 0;  // 0 when the kernel does not tell it
    uint64_t inode = 0;
    uint32_t links = 0;         // names (hard links) of the entry
    uint32_t blockSize = 4096;  // the file system's preferred I/O size
    int64_t modifiedSeconds = 0;
    bool mountRootKnown = false;  // the kernel said whether the entry is a mount root
    bool mountRoot = false;
    int error = 0;  // errno when the entry could not be read
    bool Exists() const { return kind != EntryKind::Missing; }
    bool StickyBit() const { return (mode & 01000U) != 0; }
};

// The entry name of the folder dirFd (AT_FDCWD: name is a path; an empty name with an open
// dirFd: dirFd itself), read with statx without triggering an automount. follow: a link at
// the end of name is followed, else the link itself is read.
EntryDetails DetailsAt(int dirFd, const char* name, bool follow);
// The entry at path itself; a link is not followed.
EntryDetails DetailsOf(const std::string& path);
// The entry that path names after following links (for a folder given by the user).
EntryDetails DetailsFollowing(const std::string& path);

// The user the program acts as (the effective user id).
uint32_t EffectiveUserId();

// Creates one folder with mode (the umask applies). Answers 0, EEXIST, or errno.
int CreateFolder(const std::string& path, uint32_t mode);

}  // namespace knr::platform

// What the trash and temporary-files jobs must know about an entry before they let anything
// shred it: its kind (a link, a pipe, a socket or a device is never a target), its owner, the
// sticky bit of a shared trash folder, and its mount. Also the effective user, a folder made
// with a given mode, and a small file replaced as a whole (the trash's size cache).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace knr::platform {

enum class EntryKind { Missing, File, Folder, Link, Fifo, Socket, Device, Other };

struct EntryDetails {
    EntryKind kind = EntryKind::Missing;
    uint32_t ownerId = 0;
    uint32_t mode = 0;  // permission bits with set-id and sticky bits (07777)
    uint64_t size = 0;
    uint64_t device = 0;   // equal device and mount id: the same mount
    uint64_t mountId = 0;
    int64_t modifiedSeconds = 0;
    int error = 0;  // errno when the entry could not be read
    bool Exists() const { return kind != EntryKind::Missing; }
    bool StickyBit() const { return (mode & 01000U) != 0; }
};

// The entry at path itself; a link is not followed.
EntryDetails DetailsOf(const std::string& path);
// The entry that path names after following links (for a folder given by the user).
EntryDetails DetailsFollowing(const std::string& path);

// The user the program acts as (the effective user id).
uint32_t EffectiveUserId();

// Creates one folder with mode (the umask applies). Answers 0, EEXIST, or errno.
int CreateFolder(const std::string& path, uint32_t mode);

// Replaces the file at path by content: a new file beside it (mode 0600), flushed, renamed
// over the old one. Answers 0 or errno; on failure the old file is left as it was.
int ReplaceFileContent(const std::string& path, std::string_view content);

}  // namespace knr::platform

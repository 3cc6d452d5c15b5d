// Drive letters mapped onto mount points. Explicit letters in the machine hive (key
// "Software\Tolvane\Paths\Drives", value "C" = "/mnt/x") come first; the other real file
// systems of the mount table get the free letters: "C" for "/", then D, E, ... sorted by
// mount point. Pseudo file systems get no letter. The mount table is /proc/self/mounts, or
// the file named by $KNR_MOUNT_TABLE (tests use a fixture table). Whether an explicit letter's
// folder is a mount root is always asked of the system itself.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace knr::platform {

enum class DriveType { Unknown, Fixed, Removable, Remote, CdRom };

struct Drive {
    char letter = 0;         // 'A'..'Z'
    std::string mountPoint;  // no trailing "/" except for "/" itself
    std::string device;      // the mount table's source field
    std::string fsType;
    DriveType type = DriveType::Unknown;
    std::string label;  // file-system label when known, else empty
    // false for an explicit letter whose folder is not the root of a mounted file system
    // (the stick is unplugged): wiping it would fill the file system that holds the folder.
    bool mounted = true;
};

struct DriveSpace {
    uint64_t totalBytes = 0;
    uint64_t freeBytes = 0;       // free for root
    uint64_t availableBytes = 0;  // free for the caller
    uint32_t blockSize = 0;
};

class DriveTable {
public:
    // The machine's drives: the mount table and the explicit letters of the machine hive.
    static DriveTable Load();
    // A table from mount-table text (fstab syntax, octal escapes) and explicit letters.
    static DriveTable Build(std::string_view mountTable, const std::map<char, std::string>& explicitLetters);

    const std::vector<Drive>& Drives() const { return drives_; }
    const Drive* Find(char letter) const;  // letter in either case
    // The drive whose mount point holds path (the longest one, both compared with their
    // links resolved); null when none.
    const Drive* DriveOf(std::string_view path) const;
    // Bit 0 is "A", as the drive mask of the Windows program.
    uint32_t LogicalDrivesMask() const;
    // "C", "C:", "C:\" or "C:/" to the drive's mount point; none for an unknown letter.
    std::optional<std::string> ResolveRoot(std::string_view rootText) const;
    // The label (or the mount point) followed by " (C:)".
    static std::string DisplayName(const Drive& drive);

private:
    std::vector<Drive> drives_;  // sorted by letter
};

// Whether the file system writes every change to a new place (copy-on-write or
// log-structured: btrfs, zfs, f2fs, nilfs2, bcachefs), so old data is never overwritten in place.
bool IsCopyOnWrite(std::string_view fsType);
// Whether the drive's block device (or the disk of its partition) is not rotational: a
// solid-state drive, whose controller may keep old blocks that no overwrite reaches.
bool IsSolidState(const Drive& drive);

// Sizes of the file system mounted at path (statvfs); none when it cannot be read.
std::optional<DriveSpace> QuerySpace(const std::string& path);

}  // namespace knr::platform

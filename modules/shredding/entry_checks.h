// What the engine may touch: the refused roots and kernel file systems, the kind of each
// entry (read without following links, with its mount), and the checks made on a regular
// file before it is written (write protection, a lease that shows whether another process
// holds it open).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "shredding/unique_fd.h"

namespace knr::shredding {

enum class EntryKind { Folder, RegularFile, Link, Special };

struct EntryInfo {
    EntryKind kind = EntryKind::Special;
    mode_t mode = 0;
    uint64_t size = 0;
    uint32_t blockSize = 4096;
    dev_t device = 0;
    uint64_t inode = 0;
    // How many names (hard links) the file has.
    uint32_t links = 1;
    uint64_t mountId = 0;
    bool hasMountId = false;
    int64_t modified = 0;  // seconds since the epoch
};

// Reads the entry name of dirFd without following a link (an empty name: dirFd itself).
// Answers 0 or an errno value.
int StatEntry(int dirFd, const char* name, EntryInfo& info);

// Whether child lies on another mount than parent (a different device, or a bind mount of
// the same device).
bool OnOtherMount(const EntryInfo& parent, const EntryInfo& child);

// "/", "/proc", "/sys", "/dev" (an absolute, resolved path).
bool IsProtectedRoot(std::string_view resolvedPath);
// Whether fd lies on a kernel pseudo file system (proc, sysfs, efivarfs, cgroup, ...), where
// a "file" is a control of the kernel.
bool OnKernelFileSystem(int fd);

// Whether fd lies on a file system that writes new blocks instead of overwriting old ones
// (btrfs, zfs, f2fs, nilfs2, bcachefs): an overwrite there cannot reach the old data.
bool OnCopyOnWriteFileSystem(int fd);

// The result of opening a regular file for overwriting.
struct OpenedFile {
    UniqueFd fd;
    // The opened file itself, read through fd.
    EntryInfo info;
    int32_t result = -100;
    int32_t systemError = 0;
};

// Opens the regular file name of dirFd for reading and writing, after the checks: write
// protection (refused unless force, which gives the owner write permission first), the
// file still being the regular file that info describes, and nobody else holding it open
// (refused unless force).
OpenedFile OpenForOverwrite(int dirFd, const char* name, const EntryInfo& info, bool force);

}  // namespace knr::shredding

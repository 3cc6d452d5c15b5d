// What the engine needs to know about the file system under a mount point: whether it can
// be overwritten in place, its block size, its free blocks, and the size of its journal or
// log (the place where copies of recent metadata, deleted names among them, survive).
#pragma once

#include <cstdint>
#include <string>

namespace knr::diskshred {

enum class FsClass {
    InPlace,      // ext2/3/4, xfs, ntfs, vfat, ...: blocks are overwritten where they are
    CopyOnWrite,  // btrfs, zfs, f2fs, nilfs2, bcachefs: a write goes to a new place
    Unsupported,  // network and pseudo file systems
};

// fsType as the mount table names it ("fuseblk" is judged by the device's driver name).
FsClass ClassifyFs(const std::string& fsType);
bool IsExt(const std::string& fsType);
bool IsNtfs(const std::string& fsType);

struct FsFacts {
    uint64_t blockSize = 0;
    uint64_t freeBytes = 0;  // free for root
    uint64_t freeInodes = 0;
    bool readOnly = false;
};
// statvfs of the mount point; false when it cannot be read.
bool ReadFsFacts(const std::string& mountPoint, FsFacts* facts);

// Free inodes that already exist on disk and may hold a deleted file's metadata: xfs makes
// inodes in chunks on demand, so only the free ones in allocated chunks count; elsewhere the
// free inode count.
uint64_t ReusableInodes(const std::string& fsType, int rootFd, uint64_t freeInodes);

// The bytes of the metadata journal (ext3/4 internal journal: from the superblock's backup
// of the journal inode; xfs: the log size from the geometry ioctl); 0 when there is none or
// it cannot be read.
uint64_t JournalBytes(const std::string& fsType, const std::string& device, const std::string& mountPoint);

}  // namespace knr::diskshred

// File-system facts read through statvfs, the ext4 superblock and the xfs geometry ioctl.
#include "diskshred/fs_probe.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/drive_table.h"
#include "platform/unique_fd.h"

namespace knr::diskshred {
namespace {

// The first version of the xfs geometry structure, enough for the log size.
struct XfsGeometryV1 {
    // Field order and widths must match the kernel's first version of this structure, because _IOR
    // builds the ioctl number from its size; only logblocks and blocksize are read.
    uint32_t blocksize, rtextsize, agblocks, agcount, logblocks, sectsize, inodesize, imaxpct;
    uint64_t datablocks, rtblocks, rtextents, logstart;
    unsigned char uuid[16];
    uint32_t sunit, swidth;
    int32_t version;
    uint32_t flags, logsectsize, rtsectsize, dirblocksize;
};
constexpr unsigned long kXfsGeometryV1 = _IOR('X', 100, XfsGeometryV1);

struct XfsCounts {
    uint64_t freedata, freertx, freeino, allocino;
};
constexpr unsigned long kXfsCounts = _IOR('X', 113, XfsCounts);

// Reads four bytes as a little-endian value: 01 02 03 04 gives 0x04030201. The top byte is cast
// first so that it never shifts into the sign bit of an int.
uint32_t Le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Every failure answers 0, the same as having no journal: the device cannot be opened, the read is
// short, the magic is wrong, or there is no internal journal.
uint64_t Ext4JournalBytes(const std::string& device) {
    platform::UniqueFd fd(::open(device.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) return 0;
    std::array<unsigned char, 1024> sb{};
    if (::pread(fd.Get(), sb.data(), sb.size(), 1024) != static_cast<ssize_t>(sb.size())) return 0;
    if ((sb[0x38] | sb[0x39] << 8) != 0xEF53) return 0;  // magic
    if ((Le32(&sb[0x5C]) & 0x4) == 0) return 0;          // has_journal
    if (Le32(&sb[0xE0]) == 0) return 0;                  // external journal
    if (sb[0xFD] != 1) return 0;                         // no inode backup
    // The size is stored as two 32-bit words, high word first: 0 and 0x08000000 give 134217728
    // bytes.
    const uint64_t high = Le32(&sb[0x10C + 15 * 4]);
    const uint64_t low = Le32(&sb[0x10C + 16 * 4]);
    return high << 32 | low;
}

}  // namespace

bool IsExt(const std::string& fsType) { return fsType == "ext2" || fsType == "ext3" || fsType == "ext4"; }

bool IsNtfs(const std::string& fsType) {
    return fsType == "ntfs" || fsType == "ntfs3" || fsType == "fuseblk" || fsType == "fuse.ntfs-3g" ||
           fsType == "ntfs-3g";
}

// Copy-on-write names are tested first. Any name not in the list, including an unknown one, counts
// as InPlace.
FsClass ClassifyFs(const std::string& fsType) {
    static constexpr const char* kUnsupported[] = {"nfs",        "nfs4",     "cifs",    "smb3", "smbfs", "9p",
                                                   "fuse.sshfs", "tmpfs",    "ramfs",   "proc", "sysfs", "devtmpfs",
                                                   "overlay",    "squashfs", "iso9660", "udf"};
    if (platform::IsCopyOnWrite(fsType)) return FsClass::CopyOnWrite;
    for (const char* name : kUnsupported)
        if (fsType == name) return FsClass::Unsupported;
    return FsClass::InPlace;
}

bool ReadFsFacts(const std::string& mountPoint, FsFacts* facts) {
    struct statvfs st = {};
    if (::statvfs(mountPoint.c_str(), &st) != 0) return false;
    // f_frsize is the unit of the block counts; when it is 0, f_bsize is used instead.
    facts->blockSize = st.f_frsize ? st.f_frsize : st.f_bsize;
    // f_bfree counts the blocks that are free only to root as well: 1000 blocks of 4096 bytes give
    // 4096000.
    facts->freeBytes = static_cast<uint64_t>(st.f_bfree) * facts->blockSize;
    facts->freeInodes = st.f_ffree;
    facts->readOnly = (st.f_flag & ST_RDONLY) != 0;
    return true;
}

uint64_t ReusableInodes(const std::string& fsType, int rootFd, uint64_t freeInodes) {
    XfsCounts counts = {};
    // The xfs count is capped by the statvfs count. On other file systems, or when the ioctl
    // fails, the statvfs count is returned unchanged.
    if (fsType == "xfs" && ::ioctl(rootFd, kXfsCounts, &counts) == 0) return std::min(freeInodes, counts.freeino);
    return freeInodes;
}

uint64_t JournalBytes(const std::string& fsType, const std::string& device, const std::string& mountPoint) {
    if (IsExt(fsType)) return Ext4JournalBytes(device);
    if (fsType == "xfs") {
        platform::UniqueFd fd(::open(mountPoint.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // logblocks is widened before the multiply, so the product cannot overflow 32 bits: 2560
        // blocks of 4096 bytes give 10485760.
        XfsGeometryV1 geometry = {};
        if (fd.Valid() && ::ioctl(fd.Get(), kXfsGeometryV1, &geometry) == 0)
            return static_cast<uint64_t>(geometry.logblocks) * geometry.blocksize;
    }
    return 0;
}

}  // namespace knr::diskshred

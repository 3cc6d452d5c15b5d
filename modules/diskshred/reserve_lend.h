// Lends the blocks a file system keeps back from ordinary writes to the free-space fill:
// ext4's "reserved_clusters" (sysfs) and the xfs reserved pool (XFS_IOC_SET_RESBLKS). The
// previous values come back when the lend ends. The file system needs that reserve to write
// back cached data near a full disk (ext4 loops forever in write-back without it), so a lend
// must stay short and must not leave cached writes waiting for blocks.
#pragma once

#include <cstdint>
#include <string>

namespace knr::diskshred {

class ReserveLend {
public:
    ReserveLend(const std::string& fsType, const std::string& device, int rootFd);
    ~ReserveLend();
    ReserveLend(const ReserveLend&) = delete;
    ReserveLend& operator=(const ReserveLend&) = delete;

    // Whether a reserve was lent (false: none, or it cannot be changed here).
    bool Lent() const { return !sysfsPath_.empty() || xfs_; }

private:
    std::string sysfsPath_;   // ext4
    std::string savedValue_;
    int rootFd_ = -1;         // xfs
    uint64_t savedPool_ = 0;
    bool xfs_ = false;
};

}  // namespace knr::diskshred

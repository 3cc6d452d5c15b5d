// Lends the blocks a file system keeps back from ordinary writes to the free-space fill:
// ext4's "reserved_clusters" (sysfs) and the xfs reserved pool (XFS_IOC_SET_RESBLKS). The
// previous values come back when the lend ends. The file system needs that reserve to write
// back cached data near a full disk (ext4 loops forever in write-back without it), so a lend
// must stay short and must not leave cached writes waiting for blocks.
//
// The reserve is kept in memory by the kernel, so a run killed while it is lent would leave
// it at 0 until the next mount. Before anything changes, the value is therefore recorded
// durably in the work folder (written, synced and renamed into place while the disk still
// has room); the next run that opens the work folder gives a lent reserve back from that
// record and tells its caller.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "diskshred/work_folder.h"

namespace knr::diskshred {

// The name of the record in the work folder.
inline constexpr const char* kReserveRecordName = "reserve";

class ReserveLend {
public:
    // Reads the reserve and records it in the work folder; nothing is lent yet.
    explicit ReserveLend(const WipeTarget& target);
    ~ReserveLend();  // gives a lent reserve back and drops the record
    ReserveLend(const ReserveLend&) = delete;
    ReserveLend& operator=(const ReserveLend&) = delete;

    // Sets the reserve to 0; false when there is none, it cannot be changed here, or it
    // was not recorded.
    bool Lend();
    // Gives the reserve back (also done by the destructor).
    void GiveBack();

private:
    WipeTarget target_;
    std::optional<uint64_t> saved_;  // recorded and non-zero
    bool lent_ = false;
};

// Gives back a reserve that a killed run left lent: when the work folder holds a record and
// the file system's reserve is 0, the recorded value is set again. Answers the value given
// back, none when nothing was lent. The record is removed in every case.
std::optional<uint64_t> RestoreRecordedReserve(const WipeTarget& target);

}  // namespace knr::diskshred

// Lending reserved blocks to the fill, and the durable record of the value lent.
#include "diskshred/reserve_lend.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstring>

#include "diskshred/fs_probe.h"
#include "platform/unique_fd.h"

namespace knr::diskshred {
namespace {

// The argument of the xfs reserved-pool ioctls. The set call passes the wanted size in resblks.
struct XfsReserve {
    uint64_t resblks;
    uint64_t resblksAvail;
};
constexpr unsigned long kXfsGetResblks = _IOR('X', 115, XfsReserve);
constexpr unsigned long kXfsSetResblks = _IOWR('X', 114, XfsReserve);
constexpr const char* kReserveRecordTemp = "reserve.new";

// Trailing newlines and spaces are trimmed, and everything left must be decimal digits: "12\n"
// gives 12, while "12x", "" or a value beyond 64 bits give none.
std::optional<uint64_t> ParseNumber(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<uint64_t> ReadNumberAt(int dirFd, const std::string& path) {
    platform::UniqueFd fd(::openat(dirFd, path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    char buffer[64] = {};
    // At most 63 bytes are read. An empty or unreadable file gives none.
    const ssize_t n = fd.Valid() ? ::read(fd.Get(), buffer, sizeof buffer - 1) : -1;
    if (n <= 0) return std::nullopt;
    return ParseNumber(std::string_view(buffer, static_cast<size_t>(n)));
}

// The sysfs file of an ext4 file system's reserve, from its device name; empty otherwise.
std::string Ext4ReservePath(const WipeTarget& target) {
    if (!IsExt(target.fsType)) return {};
    // The last path component names the sysfs folder: /dev/sda1 gives
    // /sys/fs/ext4/sda1/reserved_clusters. Empty, "." and ".." are refused so the path cannot
    // leave that folder.
    const size_t slash = target.device.rfind('/');
    const std::string name = target.device.substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.empty() || name == "." || name == "..") return {};
    return "/sys/fs/ext4/" + name + "/reserved_clusters";
}

std::optional<uint64_t> ReadReserve(const WipeTarget& target) {
    const std::string sysfs = Ext4ReservePath(target);
    if (!sysfs.empty()) return ReadNumberAt(AT_FDCWD, sysfs);
    XfsReserve reserve = {};
    if (target.fsType == "xfs" && ::ioctl(target.rootFd, kXfsGetResblks, &reserve) == 0) return reserve.resblks;
    return std::nullopt;
}

bool SetReserve(const WipeTarget& target, uint64_t value) {
    const std::string sysfs = Ext4ReservePath(target);
    if (!sysfs.empty()) {
        platform::UniqueFd fd(::open(sysfs.c_str(), O_WRONLY | O_CLOEXEC));
        const std::string text = std::to_string(value);
        return fd.Valid() && ::write(fd.Get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // resblksAvail is passed as 0. A file system other than ext or xfs answers false without any
    // call.
    XfsReserve reserve = {value, 0};
    return target.fsType == "xfs" && ::ioctl(target.rootFd, kXfsSetResblks, &reserve) == 0;
}

// Writes the record beside its final name, syncs it and renames it into place, then syncs
// the folder and the root, so that after a crash the record is either whole or absent.
bool WriteRecord(const WipeTarget& target, uint64_t value) {
    const std::string text = std::to_string(value) + "\n";
    {
        platform::UniqueFd fd(
            ::openat(target.workFd, kReserveRecordTemp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.Valid() || ::write(fd.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
            ::fsync(fd.Get()) != 0) {
            ::unlinkat(target.workFd, kReserveRecordTemp, 0);
            return false;
        }
    }
    // After a failed write, sync or rename, the temporary file is removed, so a later run never
    // reads a half-written value.
    if (::renameat(target.workFd, kReserveRecordTemp, target.workFd, kReserveRecordName) != 0) {
        ::unlinkat(target.workFd, kReserveRecordTemp, 0);
        return false;
    }
    return ::fsync(target.workFd) == 0 && ::fsync(target.rootFd) == 0;
}

// Both names are removed, the temporary one in case a WriteRecord stopped before its rename. The
// folder is then synced so that the removal lasts.
void DropRecord(const WipeTarget& target) {
    ::unlinkat(target.workFd, kReserveRecordName, 0);
    ::unlinkat(target.workFd, kReserveRecordTemp, 0);
    ::fsync(target.workFd);
}

}  // namespace

ReserveLend::ReserveLend(const WipeTarget& target) : target_(target) {
    const auto value = ReadReserve(target_);
    // saved_ is set only when the reserve is non-zero and its record reached the disk. Lend
    // therefore never zeroes a reserve that a later run could not restore.
    if (value && *value > 0 && WriteRecord(target_, *value)) saved_ = value;
}

ReserveLend::~ReserveLend() {
    GiveBack();
    if (saved_) DropRecord(target_);
}

bool ReserveLend::Lend() {
    // Without a saved value this answers false. A second call while lent answers true without
    // setting the reserve again.
    if (!saved_ || lent_) return lent_;
    lent_ = SetReserve(target_, 0);
    return lent_;
}

void ReserveLend::GiveBack() {
    // lent_ stays true when setting the value back fails, so a later GiveBack or the destructor
    // tries again.
    if (lent_ && SetReserve(target_, *saved_)) lent_ = false;
}

std::optional<uint64_t> RestoreRecordedReserve(const WipeTarget& target) {
    const auto recorded = ReadNumberAt(target.workFd, kReserveRecordName);
    std::optional<uint64_t> restored;
    // Only a reserve at 0 is one this engine lent; any other value was set by someone since.
    if (recorded && *recorded > 0 && ReadReserve(target) == uint64_t{0} && SetReserve(target, *recorded))
        restored = recorded;
    DropRecord(target);
    return restored;
}

}  // namespace knr::diskshred

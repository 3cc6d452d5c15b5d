// Lending reserved blocks to the fill.
#include "diskshred/reserve_lend.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

#include "diskshred/fs_probe.h"
#include "platform/unique_fd.h"

namespace knr::diskshred {
namespace {

struct XfsReserve {
    uint64_t resblks;
    uint64_t resblksAvail;
};
constexpr unsigned long kXfsGetResblks = _IOR('X', 115, XfsReserve);
constexpr unsigned long kXfsSetResblks = _IOWR('X', 114, XfsReserve);

bool ReadText(const std::string& path, std::string* text) {
    platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    char buffer[64] = {};
    const ssize_t n = fd.Valid() ? ::read(fd.Get(), buffer, sizeof buffer - 1) : -1;
    if (n <= 0) return false;
    *text = std::string(buffer, static_cast<size_t>(n));
    while (!text->empty() && (text->back() == '\n' || text->back() == ' ')) text->pop_back();
    return true;
}

bool WriteText(const std::string& path, const std::string& text) {
    platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    return fd.Valid() && ::write(fd.Get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

}  // namespace

ReserveLend::ReserveLend(const std::string& fsType, const std::string& device, int rootFd) {
    if (IsExt(fsType)) {
        const size_t slash = device.rfind('/');
        const std::string path = "/sys/fs/ext4/" + device.substr(slash == std::string::npos ? 0 : slash + 1) +
                                 "/reserved_clusters";
        if (ReadText(path, &savedValue_) && savedValue_ != "0" && WriteText(path, "0")) sysfsPath_ = path;
    } else if (fsType == "xfs") {
        XfsReserve reserve = {};
        if (::ioctl(rootFd, kXfsGetResblks, &reserve) == 0 && reserve.resblks > 0) {
            savedPool_ = reserve.resblks;
            XfsReserve none = {};
            if (::ioctl(rootFd, kXfsSetResblks, &none) == 0) {
                rootFd_ = rootFd;
                xfs_ = true;
            }
        }
    }
}

ReserveLend::~ReserveLend() {
    if (!sysfsPath_.empty()) WriteText(sysfsPath_, savedValue_);
    if (xfs_) {
        XfsReserve reserve = {savedPool_, 0};
        ::ioctl(rootFd_, kXfsSetResblks, &reserve);
    }
}

}  // namespace knr::diskshred

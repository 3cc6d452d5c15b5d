// Entry details over statx, the effective user, folder creation and whole-file replacement.
#include "platform/entry_details.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "platform/unique_fd.h"

namespace knr::platform {
namespace {

EntryKind KindOf(uint32_t mode) {
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISDIR(mode)) return EntryKind::Folder;
    if (S_ISLNK(mode)) return EntryKind::Link;
    if (S_ISFIFO(mode)) return EntryKind::Fifo;
    if (S_ISSOCK(mode)) return EntryKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return EntryKind::Device;
    return EntryKind::Other;
}

EntryDetails Details(const std::string& path, int flags) {
    EntryDetails details;
    struct statx sx;
    if (::statx(AT_FDCWD, path.c_str(), flags | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_MNT_ID, &sx) != 0) {
        details.error = errno;
        return details;
    }
    details.kind = KindOf(sx.stx_mode);
    details.ownerId = sx.stx_uid;
    details.mode = sx.stx_mode & 07777U;
    details.size = sx.stx_size;
    details.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    details.mountId = (sx.stx_mask & STATX_MNT_ID) != 0 ? sx.stx_mnt_id : 0;
    details.modifiedSeconds = sx.stx_mtime.tv_sec;
    return details;
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

EntryDetails DetailsOf(const std::string& path) { return Details(path, AT_SYMLINK_NOFOLLOW); }

EntryDetails DetailsFollowing(const std::string& path) { return Details(path, 0); }

uint32_t EffectiveUserId() { return static_cast<uint32_t>(::geteuid()); }

int CreateFolder(const std::string& path, uint32_t mode) {
    if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return 0;
    return errno;
}

int ReplaceFileContent(const std::string& path, std::string_view content) {
    const std::string temporary = path + ".knr-new";
    UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.Valid()) return errno;
    if (!WriteAll(fd.Get(), content) || ::fsync(fd.Get()) != 0) {
        const int error = errno;
        fd.Reset();
        ::unlink(temporary.c_str());
        return error;
    }
    fd.Reset();
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return error;
    }
    return 0;
}

}  // namespace knr::platform

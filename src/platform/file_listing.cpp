// Folder listing and entry status over readdir and statx.
#include "platform/file_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace knr::platform {

EntryStatus StatusOf(const std::string& path) {
    EntryStatus status;
    struct statx sx;
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_MNT_ID,
                &sx) != 0) {
        return status;
    }
    status.exists = true;
    status.folder = S_ISDIR(sx.stx_mode);
    status.regularFile = S_ISREG(sx.stx_mode);
    status.size = sx.stx_size;
    status.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    status.mountId = (sx.stx_mask & STATX_MNT_ID) != 0 ? sx.stx_mnt_id : 0;
    return status;
}

bool ListFolder(const std::string& folder, const std::function<void(std::string_view name)>& visit) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    while (const dirent* entry = ::readdir(dir)) {
        const char* n = entry->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
        visit(n);
    }
    ::closedir(dir);
    return true;
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
    return ::fnmatch(std::string(pattern).c_str(), std::string(name).c_str(), 0) == 0;
}

}  // namespace knr::platform

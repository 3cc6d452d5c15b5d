// Creating, locking, clearing and removing the work folder.
#include "diskshred/work_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "diskshred/reserve_lend.h"
#include "diskshred/slack_wipe.h"

namespace knr::diskshred {

// Opens "." as a separate fd because fdopendir takes ownership of it, and the caller keeps dirFd.
// It collects all names before removing any, so the directory is not changed while it is read.
bool RemoveFolderContents(int dirFd, int depth) {
    const int scan = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scan < 0) return false;
    DIR* dir = ::fdopendir(scan);
    if (dir == nullptr) {
        ::close(scan);
        return false;
    }
    std::vector<std::pair<std::string, bool>> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st = {};
        // AT_SYMLINK_NOFOLLOW classes a link to a folder as a non-folder, so it is unlinked as a
        // link. An entry that vanished or cannot be stat'ed is skipped without failing.
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        names.emplace_back(name, S_ISDIR(st.st_mode));
    }
    ::closedir(dir);
    bool ok = true;
    for (const auto& [name, isDir] : names) {
        if (isDir) {
            platform::UniqueFd sub(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            // With the default depth 2, top-level files and the contents of each sub folder are
            // removed. A folder nested inside a sub folder gets depth 1, stays, and makes the
            // result false.
            if (!sub.Valid() || depth <= 1 || !RemoveFolderContents(sub.Get(), depth - 1)) {
                ok = false;
                continue;
            }
            if (::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0) ok = false;
        } else if (::unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT) {
            ok = false;
        }
    }
    return ok;
}

// error starts as Failed, so every early return reports a failure unless a step chooses a more
// precise value.
std::unique_ptr<WorkFolder> WorkFolder::Open(const std::string& mountPoint, const std::string& fsType,
                                             const std::string& device, OpenError* error) {
    *error = OpenError::Failed;
    platform::UniqueFd root(::open(mountPoint.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.Valid()) return nullptr;
    // EEXIST is accepted, so a folder left by a killed run is reused and repaired.
    if (::mkdirat(root.Get(), kWorkFolderName, 0700) != 0 && errno != EEXIST) {
        if (errno == EACCES || errno == EPERM || errno == EROFS) *error = OpenError::NotPermitted;
        return nullptr;
    }
    // O_NOFOLLOW: a link planted under the folder's name is never entered.
    platform::UniqueFd dir(::openat(root.Get(), kWorkFolderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.Valid()) return nullptr;
    // A non-blocking exclusive lock, held as long as the folder fd stays open. A second run gets
    // Busy instead of waiting.
    if (::flock(dir.Get(), LOCK_EX | LOCK_NB) != 0) {
        *error = errno == EWOULDBLOCK ? OpenError::Busy : OpenError::Failed;
        return nullptr;
    }
    std::unique_ptr<WorkFolder> folder(new WorkFolder(std::move(root), std::move(dir)));
    // Whatever is inside belongs to a run that ended without cleaning up.
    folder->restoredReserve_ = RestoreRecordedReserve({fsType, device, mountPoint, folder->RootFd(), folder->Fd()});
    RestorePendingSlack(folder->RootFd(), folder->Fd());
    // Returning null destroys folder, and its destructor still tries to restore, clear and remove.
    if (!folder->Clear()) return nullptr;
    *error = OpenError::None;
    return folder;
}

bool WorkFolder::Clear() { return RemoveFolderContents(dir_.Get()); }

// The pending slack is restored before Clear so its record is read first. dir_ is closed, dropping
// the lock, before the folder is removed. The removal fails if anything stayed, and fsync makes it
// durable.
WorkFolder::~WorkFolder() {
    RestorePendingSlack(root_.Get(), dir_.Get());
    Clear();
    dir_.Reset();
    ::unlinkat(root_.Get(), kWorkFolderName, AT_REMOVEDIR);
    ::fsync(root_.Get());
}

}  // namespace knr::diskshred

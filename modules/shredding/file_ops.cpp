// The system's file operations, each retried on EINTR and short writes, errors as -errno.
#include "shredding/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "shredding/direct_write.h"

namespace knr::shredding {
namespace {

int Result(int rc) { return rc < 0 ? -errno : 0; }

}  // namespace

ssize_t FileOps::Write(int fd, const void* data, size_t length, off_t offset) {
    ssize_t direct = 0;
    if (TryDirectWrite(fd, data, length, offset, &direct) && (direct < 0 || static_cast<size_t>(direct) == length)) {
        return direct;
    }
    const auto* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pwrite(fd, bytes + done, length - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -errno;
        }
        if (n == 0) return -EIO;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

ssize_t FileOps::Read(int fd, void* data, size_t length, off_t offset) {
    auto* bytes = static_cast<char*>(data);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, bytes + done, length - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -errno;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

int FileOps::DataSync(int fd) { return Result(::fdatasync(fd)); }
int FileOps::SyncFileSystem(int fd) { return Result(::syncfs(fd)); }
int FileOps::Truncate(int fd, off_t length) { return Result(::ftruncate(fd, length)); }

int FileOps::Rename(int dirFd, const char* from, const char* to) {
    if (::renameat2(dirFd, from, dirFd, to, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return -errno;
    }
    // A file system without the no-replace flag (some FUSE ones): look first, then rename.
    struct stat existing;
    if (::fstatat(dirFd, to, &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        return -EEXIST;
    }
    return Result(::renameat(dirFd, from, dirFd, to));
}

int FileOps::Remove(int dirFd, const char* name, bool folder) {
    return Result(::unlinkat(dirFd, name, folder ? AT_REMOVEDIR : 0));
}

int FileOps::SyncFolder(int dirFd) { return Result(::fsync(dirFd)); }

int FileOps::DropCache(int fd) {
    const int rc = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    return rc == 0 ? 0 : -rc;
}

int FileOps::OpenDirect(int fd) {
    // The descriptor's own link in /proc names the open file itself, whatever its name is now.
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const int direct = ::open(link.c_str(), O_WRONLY | O_DIRECT | O_CLOEXEC);
    return direct >= 0 ? direct : -errno;
}

void FileOps::Close(int fd) { ::close(fd); }

FileOps& FileOps::System() {
    static FileOps ops;
    return ops;
}

}  // namespace knr::shredding

// The system's file operations, each retried on EINTR and short writes, errors as -errno.
#include "shredding/file_ops.h"

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "shredding/direct_write.h"

namespace knr::shredding {
namespace {

// Implements FileOps with the system calls. Writes try O_DIRECT first and otherwise loop pwrite
// until the whole block is written. Reads loop pread until the length or the end of file. Extent
// maps come from FS_IOC_FIEMAP, with lseek SEEK_DATA/SEEK_HOLE as the fallback. Failures come back
// as negative errno values, and System hands out one shared instance.
int Result(int rc) { return rc < 0 ? -errno : 0; }

// Appends [begin, end) to out, joined to the range before it when they touch and agree.
void AddExtent(std::vector<Extent>& out, uint64_t begin, uint64_t end, bool shared, uint64_t physical) {
    // Only adjacent ranges with the same shared flag merge: 0..4096 then 4096..8192, both
    // unshared, become one 0..8192 extent that keeps the first one's physical address.
    if (!out.empty() && out.back().end == begin && out.back().shared == shared) {
        out.back().end = end;
        return;
    }
    out.push_back({begin, end, shared, physical});
}

// The extents as the file system's map reports them (FS_IOC_FIEMAP), a batch at a time.
int MapByFiemap(int fd, uint64_t limit, std::vector<Extent>& out) {
    constexpr uint32_t kBatch = 128;
    // Sized in uint64_t words so the fiemap header is aligned; the extra word covers the rounding
    // down of the division.
    std::vector<uint64_t> storage((sizeof(fiemap) + kBatch * sizeof(fiemap_extent)) / sizeof(uint64_t) + 1);
    auto* map = reinterpret_cast<fiemap*>(storage.data());
    for (uint64_t start = 0; start < limit;) {
        std::memset(map, 0, sizeof(fiemap));
        map->fm_start = start;
        // Each call asks for the rest of the range from start, so a file of more than 128 extents
        // takes several calls.
        map->fm_length = limit - start;
        map->fm_extent_count = kBatch;
        if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0) return -errno;
        if (map->fm_mapped_extents == 0) break;
        bool last = false;
        for (uint32_t i = 0; i < map->fm_mapped_extents; ++i) {
            const fiemap_extent& extent = map->fm_extents[i];
            // Clips an extent to limit: one at 0 with length 8192 and limit 4096 is recorded as
            // 0..4096.
            const uint64_t end = std::min<uint64_t>(extent.fe_logical + extent.fe_length, limit);
            if (extent.fe_logical < end) {
                AddExtent(out, extent.fe_logical, end, (extent.fe_flags & FIEMAP_EXTENT_SHARED) != 0,
                          extent.fe_physical);
            }
            start = std::max<uint64_t>(start, extent.fe_logical + extent.fe_length);
            last = (extent.fe_flags & FIEMAP_EXTENT_LAST) != 0;
        }
        // FIEMAP_EXTENT_LAST marks the file's final extent, so no further call is made even when
        // limit is not reached.
        if (last) break;
    }
    return 0;
}

// The data ranges as lseek finds them; it cannot tell shared blocks, and some file systems
// count preallocated ranges as holes here.
int MapBySeek(int fd, uint64_t limit, std::vector<Extent>& out) {
    for (off_t position = 0; static_cast<uint64_t>(position) < limit;) {
        const off_t data = ::lseek(fd, position, SEEK_DATA);
        if (data < 0) {
            // ENXIO means no data lies at or after position, the normal end of the walk.
            if (errno == ENXIO) break;
            // EINVAL becomes -EOPNOTSUPP, the value the header gives for a file system that cannot
            // tell.
            return errno == EINVAL ? -EOPNOTSUPP : -errno;
        }
        const off_t hole = ::lseek(fd, data, SEEK_HOLE);
        if (hole < 0) return -errno;
        if (static_cast<uint64_t>(data) >= limit) break;
        AddExtent(out, static_cast<uint64_t>(data), std::min(static_cast<uint64_t>(hole), limit), false, 0);
        position = hole;
    }
    return 0;
}

}  // namespace

ssize_t FileOps::Write(int fd, const void* data, size_t length, off_t offset) {
    ssize_t direct = 0;
    // A direct write counts only when it failed outright or wrote every byte; a short direct
    // write, or a refused one, is done again through the cache from the start of the block.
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
        // A zero-byte write would loop forever, so it ends the write as -EIO.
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
        // End of file: the count returned can be shorter than length.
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
    // posix_fadvise returns its error number instead of setting errno, hence the negation of rc.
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

int FileOps::MapExtents(int fd, uint64_t limit, std::vector<Extent>& out) {
    out.clear();
    // A failed FIEMAP may leave partial ranges in out, so they are dropped before the seek walk.
    if (MapByFiemap(fd, limit, out) == 0) return 0;
    out.clear();
    const int rc = MapBySeek(fd, limit, out);
    if (rc != 0) out.clear();
    return rc;
}

int FileOps::PunchHole(int fd, uint64_t offset, uint64_t length) {
    return Result(::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset),
                              static_cast<off_t>(length)));
}

FileOps& FileOps::System() {
    static FileOps ops;
    return ops;
}

}  // namespace knr::shredding

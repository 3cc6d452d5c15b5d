// The file operations of the engine, as a small table of virtual calls. The engine never
// writes, flushes, renames or removes through the system directly, so tests can put a
// failing write (EIO, ENOSPC) or a wrong block under it. Every call answers 0 or a byte
// count on success and -errno on failure.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace knr::shredding {

// One allocated range of a file, in file offsets.
struct Extent {
    uint64_t begin = 0;
    uint64_t end = 0;
    // Its blocks belong to another file as well (a reflinked copy or a snapshot).
    bool shared = false;
    // Where its first byte lies on the device, when the map tells (else 0).
    uint64_t physical = 0;
};

class FileOps {
public:
    virtual ~FileOps() = default;

    virtual ssize_t Write(int fd, const void* data, size_t length, off_t offset);
    virtual ssize_t Read(int fd, void* data, size_t length, off_t offset);
    virtual int DataSync(int fd);
    // Flushes the whole file system that holds fd.
    virtual int SyncFileSystem(int fd);
    virtual int Truncate(int fd, off_t length);
    // Renames within dirFd, never replacing an existing name.
    virtual int Rename(int dirFd, const char* from, const char* to);
    // Removes a file (or, with a folder, an empty folder) in dirFd.
    virtual int Remove(int dirFd, const char* name, bool folder);
    // Flushes a folder's entries.
    virtual int SyncFolder(int dirFd);
    // Drops the cached pages of fd, so a read comes from the disk.
    virtual int DropCache(int fd);
    // A second descriptor of fd's file for direct writes (O_DIRECT), or -errno where the
    // file system refuses direct I/O.
    virtual int OpenDirect(int fd);
    virtual void Close(int fd);
    // The allocated ranges of fd that start before limit, in file order, into out (written
    // data, preallocated and not yet written ranges, data still waiting in the cache); holes
    // are left out. Answers -EOPNOTSUPP when the file system cannot tell.
    virtual int MapExtents(int fd, uint64_t limit, std::vector<Extent>& out);
    // Gives the blocks of [offset, offset + length) back to the file system; the size stays.
    virtual int PunchHole(int fd, uint64_t offset, uint64_t length);

    // The operations of the running system.
    static FileOps& System();
};

}  // namespace knr::shredding

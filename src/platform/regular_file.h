// Files that must be regular files. Outside inputs (the hive files, the mount table, the log
// template, a log page given to "/checklog", trash records) are opened without blocking, so
// a FIFO or a device never hangs the program, checked with fstat, and read only up to a
// bound, so a huge file never fills the memory; the size the file system reports is not
// trusted (/proc files say 0 and are read to their end like any other). Files the program
// writes at a path the user names (the log) are opened the same way and emptied only once
// they are known to be regular files, so a log named after a disk or a pipe neither writes
// into the device nor hangs.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "platform/unique_fd.h"

namespace knr::platform {

enum class FileFault {
    None,
    Missing,     // nothing at the path (error: ENOENT or ENOTDIR)
    NotRegular,  // a folder (error EISDIR), FIFO, socket or device (error 0)
    TooLarge,    // more bytes than the bound (error EFBIG)
    Failed,      // open, read or truncate failed for another reason (error: errno)
};

// The bound for settings, the mount table, the log template and trash records.
constexpr size_t kMaxInputBytes = size_t{16} << 20;

struct OpenedFile {
    UniqueFd fd;  // valid only when fault is None; blocking again, positioned at the start
    FileFault fault = FileFault::None;
    int error = 0;
};

// Opens path for reading when it is a regular file (symbolic links are followed).
OpenedFile OpenRegularFile(const std::string& path);
// Opens path for writing: a missing file is created with mode (less the umask), a regular
// file is emptied; anything else is refused untouched.
OpenedFile CreateRegularFile(const std::string& path, mode_t mode = 0666);

struct FileRead {
    std::string content;  // empty unless fault is None
    FileFault fault = FileFault::None;
    int error = 0;
    bool Ok() const { return fault == FileFault::None; }
};

// The whole regular file at path, when it holds at most maxBytes.
FileRead ReadRegularFile(const std::string& path, size_t maxBytes = kMaxInputBytes);

}  // namespace knr::platform

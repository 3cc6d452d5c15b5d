// Opening, reading and creating files that must be regular files.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace knr::platform {

namespace {

OpenedFile Fault(FileFault fault, int error) {
    OpenedFile file;
    file.fault = fault;
    file.error = error;
    return file;
}

// O_NONBLOCK lets a FIFO open at once instead of waiting for its other end; the descriptor
// is kept only for a regular file, and made blocking again.
OpenedFile OpenChecked(const std::string& path, int flags, mode_t mode) {
    UniqueFd fd(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode));
    if (!fd.Valid()) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return Fault(FileFault::Missing, error);
        // A FIFO without a reader refuses a non-blocking open for writing.
        if (error == ENXIO || error == EISDIR) return Fault(FileFault::NotRegular, error == EISDIR ? EISDIR : 0);
        return Fault(FileFault::Failed, error);
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return Fault(FileFault::Failed, errno);
    if (!S_ISREG(info.st_mode)) return Fault(FileFault::NotRegular, S_ISDIR(info.st_mode) ? EISDIR : 0);
    const int status = ::fcntl(fd.Get(), F_GETFL);
    if (status < 0 || ::fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK) != 0) return Fault(FileFault::Failed, errno);
    OpenedFile file;
    file.fd = std::move(fd);
    return file;
}

}  // namespace

OpenedFile OpenRegularFile(const std::string& path) { return OpenChecked(path, O_RDONLY, 0); }

OpenedFile CreateRegularFile(const std::string& path, mode_t mode) {
    OpenedFile file = OpenChecked(path, O_WRONLY | O_CREAT, mode);
    if (file.fault == FileFault::None && ::ftruncate(file.fd.Get(), 0) != 0) return Fault(FileFault::Failed, errno);
    return file;
}

FileRead ReadRegularFile(const std::string& path, size_t maxBytes) {
    FileRead read;
    OpenedFile input = OpenRegularFile(path);
    if (input.fault != FileFault::None) {
        read.fault = input.fault;
        read.error = input.error;
        return read;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(input.fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FileRead{{}, FileFault::Failed, errno};
        }
        if (n == 0) break;
        if (read.content.size() + static_cast<size_t>(n) > maxBytes) return FileRead{{}, FileFault::TooLarge, EFBIG};
        read.content.append(buffer, static_cast<size_t>(n));
    }
    return read;
}

}  // namespace knr::platform

// O_DIRECT writes of large aligned blocks, switched on for one write at a time.
#include "shredding/direct_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace knr::shredding {
namespace {

// Sends a block with O_DIRECT only when address, length and offset are multiples of 4096 and the
// length is at least 1 MiB; the flag is set on the descriptor for that one pwrite, then the saved
// flags are restored.
constexpr size_t kDirectAlignment = 4096;
constexpr size_t kDirectMinimum = 1u << 20;

bool Qualifies(const void* data, size_t length, off_t offset) {
    return length >= kDirectMinimum && length % kDirectAlignment == 0 &&
           static_cast<size_t>(offset) % kDirectAlignment == 0 &&
           reinterpret_cast<uintptr_t>(data) % kDirectAlignment == 0;
}

}  // namespace

bool TryDirectWrite(int fd, const void* data, size_t length, off_t offset, ssize_t* result) {
    if (!Qualifies(data, length, offset)) return false;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_DIRECT) != 0) return false;
    ssize_t n;
    do {
        n = ::pwrite(fd, data, length, offset);
    } while (n < 0 && errno == EINTR);
    const int error = errno;
    ::fcntl(fd, F_SETFL, flags);
    // EINVAL means direct I/O was refused; false sends the caller to a cached write.
    if (n < 0 && error == EINVAL) return false;
    *result = n < 0 ? -error : n;
    return true;
}

}  // namespace knr::shredding

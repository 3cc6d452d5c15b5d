// Writing a large aligned block around the page cache (O_DIRECT). The data then goes to the
// device once instead of being copied into the cache first, which leaves the processor to
// the keystream; the overwrite engines use it for every block that qualifies.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace knr::shredding {

// Writes the block with O_DIRECT when data, length and offset are aligned and the block is
// large; *result then holds the byte count or -errno. Answers false, with nothing written,
// when the block does not qualify or the file system refuses direct I/O: the caller then
// writes through the cache.
bool TryDirectWrite(int fd, const void* data, size_t length, off_t offset, ssize_t* result);

}  // namespace knr::shredding

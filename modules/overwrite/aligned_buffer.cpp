// The pass buffer's own mapping, and its zeroing on release: only the pages that were ever
// written can hold a pattern or keystream, so only those are zeroed (zeroing an untouched
// page would first make the kernel allocate it; a small file's run uses a few KiB of a
// buffer of several MiB).
#include "overwrite/aligned_buffer.h"

#include <sys/mman.h>

#include <new>
#include <vector>

#include <openssl/crypto.h>

namespace knr::overwrite {

AlignedBuffer::AlignedBuffer(size_t size)
    : size_(size), mapped_(size == 0 ? kAlignment : (size + kAlignment - 1) / kAlignment * kAlignment) {
    void* mapping = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<uint8_t*>(mapping);
}

AlignedBuffer::~AlignedBuffer() {
    std::vector<unsigned char> resident(mapped_ / kAlignment);
    if (::mincore(data_, mapped_, resident.data()) != 0) {
        OPENSSL_cleanse(data_, mapped_);
    } else {
        for (size_t page = 0; page < resident.size(); ++page) {
            if ((resident[page] & 1) != 0) OPENSSL_cleanse(data_ + page * kAlignment, kAlignment);
        }
    }
    ::munmap(data_, mapped_);
}

}  // namespace knr::overwrite

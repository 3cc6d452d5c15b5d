// A page-aligned byte buffer for the overwrite passes; its contents are zeroed when it is
// freed, so no pattern or keystream outlives the buffer in the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <openssl/crypto.h>

namespace knr::overwrite {

class AlignedBuffer {
public:
    static constexpr size_t kAlignment = 4096;

    explicit AlignedBuffer(size_t size) : size_(size) {
        const size_t rounded = (size + kAlignment - 1) / kAlignment * kAlignment;
        data_ = static_cast<uint8_t*>(std::aligned_alloc(kAlignment, rounded == 0 ? kAlignment : rounded));
        if (data_ == nullptr) {
            throw std::bad_alloc();
        }
    }
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;
    ~AlignedBuffer() {
        OPENSSL_cleanse(data_, size_);
        std::free(data_);
    }

    uint8_t* Data() { return data_; }
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    size_t size_;
    uint8_t* data_;
};

}  // namespace knr::overwrite

// A page-aligned byte buffer for the overwrite passes, mapped on its own; its contents are
// zeroed when it is freed, so no pattern or keystream outlives the buffer in memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace knr::overwrite {

class AlignedBuffer {
public:
    static constexpr size_t kAlignment = 4096;

    // Throws std::bad_alloc when the memory cannot be mapped.
    explicit AlignedBuffer(size_t size);
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;
    ~AlignedBuffer();

    uint8_t* Data() { return data_; }
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    size_t size_;
    size_t mapped_;
    uint8_t* data_;
};

}  // namespace knr::overwrite

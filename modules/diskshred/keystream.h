// The bytes of one overwrite pass, produced ahead of the writer: a constant pattern buffer,
// or an AES-128-CTR keystream (key from getrandom) that a generator thread fills into the
// next buffer while the writer writes the current one. A keystream is addressed by
// (key, stream number, offset), so a verify pass can regenerate what was written.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "shredding/aligned_buffer.h"
#include "shredding/shred_methods.h"

namespace knr::diskshred {

using AesKey = std::array<uint8_t, 16>;

// A fresh key from the kernel's random source; false when it cannot be read.
bool NewAesKey(AesKey* key);
// Writes the keystream of (key, stream) from byte offset into out.
bool FillKeystream(const AesKey& key, uint64_t stream, uint64_t offset, std::span<uint8_t> out);
// Writes the pattern of pass into out as if out started at byte offset of one stream.
void FillPattern(const shredding::Pass& pass, uint64_t offset, std::span<uint8_t> out);

// The source of one pass over one stream (one file): Next() hands out consecutive chunks.
class PassSource {
public:
    // chunkSize is a multiple of 3 and of 4096, so patterns line up across chunks.
    static constexpr size_t kChunkSize = 3u << 20;

    PassSource(const shredding::Pass& pass, const AesKey& key, uint64_t stream);
    ~PassSource();
    PassSource(const PassSource&) = delete;
    PassSource& operator=(const PassSource&) = delete;

    // The next kChunkSize bytes of the stream (valid until the following call), or null
    // when the keystream failed.
    const uint8_t* Next();

private:
    void Generate();

    const shredding::Pass pass_;
    const AesKey key_;
    const uint64_t stream_;
    std::array<std::unique_ptr<shredding::AlignedBuffer>, 2> buffers_;
    // Generator state: which buffer is ready, which is handed out.
    std::mutex lock_;
    std::condition_variable changed_;
    bool ready_[2] = {false, false};
    bool failed_ = false;
    bool stop_ = false;
    int current_ = -1;
    uint64_t nextOffset_ = 0;  // the generator's next chunk offset
    std::thread generator_;
};

}  // namespace knr::diskshred

// Random data for the overwrite passes: an AES-128-CTR keystream whose key and counter come
// from the kernel's random source. The same key gives the same stream again, so a random
// pass can be verified without keeping a copy of what was written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace knr::shredding {

// Key and initial counter of one stream.
struct StreamKey {
    std::array<uint8_t, 32> bytes{};
};

// Fills buffer with bytes from the kernel's random source; false when it fails.
bool KernelRandom(void* buffer, size_t length);
// The same bytes, handed out from a small per-thread pool that is refilled from the kernel
// 4 KiB at a time (keys and names for many small files cost no system call each). Bytes
// handed out are wiped from the pool.
bool PooledRandom(void* buffer, size_t length);

class Keystream {
public:
    // A stream that starts at byte offset of key's stream (counter mode can start anywhere).
    explicit Keystream(const StreamKey& key, uint64_t offset = 0);
    ~Keystream();
    Keystream(const Keystream&) = delete;
    Keystream& operator=(const Keystream&) = delete;

    // Writes the next length bytes of the stream into out; false on a cipher failure.
    bool Next(uint8_t* out, size_t length);

private:
    EVP_CIPHER_CTX* ctx_;
};

}  // namespace knr::shredding

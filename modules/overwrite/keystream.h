// Random data for the overwrite passes: an AES-128-CTR keystream whose key and counter come
// from the kernel's random source. The same key gives the same stream again, so a random
// pass can be verified without keeping a copy of what was written, and counter mode starts
// anywhere, so any block of a stream can be made by any writer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace knr::overwrite {

// Key (bytes 0..15) and initial counter (bytes 16..31) of one stream.
struct StreamKey {
    std::array<uint8_t, 32> bytes{};
};

// A fresh key and counter from the kernel's random source; false when it cannot be read.
bool NewStreamKey(StreamKey* key);
// Stream number of key: the same cipher key with the counter's high 8 bytes set to number
// and its low 8 bytes zero, so numbered streams of one key never overlap.
StreamKey NumberedStream(const StreamKey& key, uint64_t number);

class Keystream {
public:
    // A stream that starts at byte offset of key's stream. Throws std::bad_alloc when the
    // cipher cannot be set up.
    explicit Keystream(const StreamKey& key, uint64_t offset = 0);
    ~Keystream();
    Keystream(const Keystream&) = delete;
    Keystream& operator=(const Keystream&) = delete;

    // Writes the next length bytes of the stream into out; false on a cipher failure.
    bool Next(uint8_t* out, size_t length);

private:
    EVP_CIPHER_CTX* ctx_;
};

// The keystream of key from offset on into out; false on a cipher failure.
bool StreamAt(const StreamKey& key, uint64_t offset, uint8_t* out, size_t length);

}  // namespace knr::overwrite

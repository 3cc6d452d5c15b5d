// AES-128-CTR keystream over OpenSSL, keys from the kernel's random source.
#include "overwrite/keystream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <openssl/evp.h>

#include "overwrite/random.h"

namespace knr::overwrite {

bool NewStreamKey(StreamKey* key) { return KernelRandom(key->bytes.data(), key->bytes.size()); }

StreamKey NumberedStream(const StreamKey& key, uint64_t number) {
    StreamKey numbered = key;
    for (int i = 0; i < 8; ++i) {
        numbered.bytes[16 + i] = static_cast<uint8_t>(number >> (56 - 8 * i));
        numbered.bytes[24 + i] = 0;
    }
    return numbered;
}

Keystream::Keystream(const StreamKey& key, uint64_t offset) : ctx_(EVP_CIPHER_CTX_new()) {
    // The counter block of byte offset: the initial counter plus offset / 16, added as the
    // 128-bit big-endian number the cipher increments.
    std::array<uint8_t, 16> counter;
    std::memcpy(counter.data(), key.bytes.data() + 16, counter.size());
    uint64_t carry = offset / 16;
    for (int i = 15; i >= 0 && carry != 0; --i) {
        const uint64_t sum = counter[i] + (carry & 0xFF);
        counter[i] = static_cast<uint8_t>(sum);
        carry = (carry >> 8) + (sum >> 8);
    }
    uint8_t skipped[16];
    if (ctx_ == nullptr ||
        EVP_EncryptInit_ex(ctx_, EVP_aes_128_ctr(), nullptr, key.bytes.data(), counter.data()) != 1 ||
        (offset % 16 != 0 && !Next(skipped, offset % 16))) {
        EVP_CIPHER_CTX_free(ctx_);
        throw std::bad_alloc();
    }
}

Keystream::~Keystream() { EVP_CIPHER_CTX_free(ctx_); }

bool Keystream::Next(uint8_t* out, size_t length) {
    // CTR mode: the keystream is the encryption of zeros. The zeros come from a small buffer
    // that stays in the cache, so the output is written once.
    static const uint8_t kZeros[64 * 1024] = {};
    while (length > 0) {
        const int chunk = static_cast<int>(std::min(length, sizeof(kZeros)));
        int produced = 0;
        if (EVP_EncryptUpdate(ctx_, out, &produced, kZeros, chunk) != 1 || produced != chunk) {
            return false;
        }
        out += chunk;
        length -= static_cast<size_t>(chunk);
    }
    return true;
}

bool StreamAt(const StreamKey& key, uint64_t offset, uint8_t* out, size_t length) {
    try {
        Keystream stream(key, offset);
        return stream.Next(out, length);
    } catch (...) {
        return false;
    }
}

}  // namespace knr::overwrite

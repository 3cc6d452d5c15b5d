// AES-128-CTR keystream over OpenSSL, seeded from getrandom.
#include "shredding/keystream.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace knr::shredding {

bool KernelRandom(void* buffer, size_t length) {
    auto* out = static_cast<uint8_t*>(buffer);
    while (length > 0) {
        const ssize_t got = ::getrandom(out, length, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        out += got;
        length -= static_cast<size_t>(got);
    }
    return true;
}

bool PooledRandom(void* buffer, size_t length) {
    struct Pool {
        uint8_t bytes[4096];
        size_t used = sizeof(bytes);
        ~Pool() { OPENSSL_cleanse(bytes, sizeof(bytes)); }
    };
    thread_local Pool pool;
    auto* out = static_cast<uint8_t*>(buffer);
    while (length > 0) {
        if (pool.used == sizeof(pool.bytes)) {
            if (!KernelRandom(pool.bytes, sizeof(pool.bytes))) return false;
            pool.used = 0;
        }
        const size_t n = std::min(length, sizeof(pool.bytes) - pool.used);
        std::memcpy(out, pool.bytes + pool.used, n);
        OPENSSL_cleanse(pool.bytes + pool.used, n);
        pool.used += n;
        out += n;
        length -= n;
    }
    return true;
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

}  // namespace knr::shredding

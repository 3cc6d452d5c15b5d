// Random bytes from the kernel (getrandom), directly or through a per-thread pool.
#include "overwrite/random.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <openssl/crypto.h>

namespace knr::overwrite {

bool KernelRandom(void* buffer, size_t length) {
    auto* out = static_cast<uint8_t*>(buffer);
    while (length > 0) {
        // getrandom may return fewer bytes than asked. The loop advances past what arrived and
        // asks again for the rest.
        const ssize_t got = ::getrandom(out, length, 0);
        if (got < 0) {
            // An interrupted call is retried. Any other error makes the whole fill fail, and bytes
            // already written stay in buffer.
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
        // The pool starts out counted as used up, so the first call on each thread fills it from
        // the kernel.
        size_t used = sizeof(bytes);
        ~Pool() { OPENSSL_cleanse(bytes, sizeof(bytes)); }
    };
    // Each thread has its own pool, so no locking is needed. Its destructor wipes the unused rest
    // when the thread ends.
    thread_local Pool pool;
    auto* out = static_cast<uint8_t*>(buffer);
    while (length > 0) {
        if (pool.used == sizeof(pool.bytes)) {
            if (!KernelRandom(pool.bytes, sizeof(pool.bytes))) return false;
            pool.used = 0;
        }
        const size_t n = std::min(length, sizeof(pool.bytes) - pool.used);
        std::memcpy(out, pool.bytes + pool.used, n);
        // Bytes are wiped as soon as they are copied out. No copy of them stays behind in the
        // pool.
        OPENSSL_cleanse(pool.bytes + pool.used, n);
        pool.used += n;
        out += n;
        length -= n;
    }
    return true;
}

uint8_t RandomByte() {
    uint8_t byte = 0;
    // The result of PooledRandom is not checked, so a failed read returns 0.
    PooledRandom(&byte, 1);
    return byte;
}

std::string RandomName(size_t length) {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name(length, 'a');
    std::vector<uint8_t> bytes(length);
    PooledRandom(bytes.data(), bytes.size());
    // Each random byte is reduced modulo 36 to pick one of the 26 letters or 10 digits.
    for (size_t i = 0; i < length; ++i) name[i] = kAlphabet[bytes[i] % 36];
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return name;
}

}  // namespace knr::overwrite

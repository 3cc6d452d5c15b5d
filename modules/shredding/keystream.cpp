// AES-128-CTR keystream over OpenSSL, seeded from getrandom.
#include "shredding/keystream.h"

#include <sys/random.h>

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

Keystream::Keystream(const StreamKey& key) : ctx_(EVP_CIPHER_CTX_new()) {
    if (ctx_ == nullptr ||
        EVP_EncryptInit_ex(ctx_, EVP_aes_128_ctr(), nullptr, key.bytes.data(), key.bytes.data() + 16) != 1) {
        EVP_CIPHER_CTX_free(ctx_);
        throw std::bad_alloc();
    }
}

Keystream::~Keystream() { EVP_CIPHER_CTX_free(ctx_); }

bool Keystream::Next(uint8_t* out, size_t length) {
    // CTR mode: the keystream is the encryption of zeros, produced in place.
    std::memset(out, 0, length);
    while (length > 0) {
        const int chunk = length > static_cast<size_t>(INT_MAX / 2) ? INT_MAX / 2 : static_cast<int>(length);
        int produced = 0;
        if (EVP_EncryptUpdate(ctx_, out, &produced, out, chunk) != 1 || produced != chunk) {
            return false;
        }
        out += chunk;
        length -= static_cast<size_t>(chunk);
    }
    return true;
}

}  // namespace knr::shredding

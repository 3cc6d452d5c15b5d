// Pass bytes: patterns and the AES-CTR keystream.
#include "diskshred/keystream.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include <openssl/evp.h>

namespace knr::diskshred {

// Loops because getrandom may return fewer bytes than asked for. EINTR retries; any other error,
// or a return of 0, fails.
bool NewAesKey(AesKey* key) {
    size_t got = 0;
    while (got < key->size()) {
        ssize_t n = ::getrandom(key->data() + got, key->size() - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

bool FillKeystream(const AesKey& key, uint64_t stream, uint64_t offset, std::span<uint8_t> out) {
    // Counter block: stream number in the high 8 bytes, block index in the low 8 bytes.
    uint8_t iv[16];
    // The counter counts 16-byte AES blocks, so offset 40 falls in block 2 at byte 8.
    const uint64_t block = offset / 16;
    for (int i = 0; i < 8; ++i) {
        iv[i] = static_cast<uint8_t>(stream >> (56 - 8 * i));
        iv[8 + i] = static_cast<uint8_t>(block >> (56 - 8 * i));
    }
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (ctx == nullptr) return false;
    bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_128_ctr(), nullptr, key.data(), iv) == 1;
    // Skip into the first block, then encrypt zeros in place: the output is the keystream.
    uint8_t skip[16] = {};
    int len = 0;
    const size_t lead = offset % 16;
    // Encrypting lead throwaway bytes moves the cipher into the block. For offset 40, 8 bytes are
    // discarded, so out[0] becomes stream byte 40.
    if (ok && lead != 0) ok = EVP_EncryptUpdate(ctx, skip, &len, skip, static_cast<int>(lead)) == 1;
    size_t done = 0;
    while (ok && done < out.size()) {
        // The output is made in pieces of at most 1 GiB because EVP_EncryptUpdate takes an int
        // length.
        const size_t n = std::min<size_t>(out.size() - done, 1u << 30);
        std::memset(out.data() + done, 0, n);
        ok = EVP_EncryptUpdate(ctx, out.data() + done, &len, out.data() + done, static_cast<int>(n)) == 1;
        done += n;
    }
    EVP_CIPHER_CTX_free(ctx);
    return ok;
}

void FillPattern(const shredding::Pass& pass, uint64_t offset, std::span<uint8_t> out) {
    // A pattern length of 0 is treated as 1. With length 3 and offset 4, out[0] is pattern[1], so
    // each chunk carries on the pattern where the one before it stopped.
    const size_t length = pass.patternLength == 0 ? 1 : pass.patternLength;
    if (length == 1) {
        std::memset(out.data(), pass.pattern[0], out.size());
        return;
    }
    for (size_t i = 0; i < out.size(); ++i) out[i] = pass.pattern[(offset + i) % length];
}

bool FillPassBytes(const shredding::Pass& pass, const AesKey& key, uint64_t stream, uint64_t offset,
                   std::span<uint8_t> out) {
    if (pass.random) return FillKeystream(key, stream, offset, out);
    FillPattern(pass, offset, out);
    return true;
}

}  // namespace knr::diskshred

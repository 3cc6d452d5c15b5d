// Ed25519 signing and checking of logs through OpenSSL.
#include "log/log_signature.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace knr {

namespace {

// The text that is signed starts with this line, so a signature made here never matches a message
// that lacks it. SignedMessage puts the 32-byte SHA-256 right after it.
constexpr std::string_view kSignedPrefix = "knrshred log signature 1\n";
// These sizes are fixed by Ed25519. Load, FindSignature and SignatureComment reject any other
// length.
constexpr size_t kPublicKeyBytes = 32;
constexpr size_t kSignatureBytes = 64;

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

// EVP_EncodeBlock writes a terminating NUL, so the buffer holds one byte more than the encoded
// text. Its return value then trims the string. For example, 32 bytes make a 45-byte buffer and a
// 44-character result.
std::string Base64(std::string_view bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

// Decodes base64 of exactly `expected` bytes; empty when the text is anything else.
std::string FromBase64(std::string_view text, size_t expected) {
    // EVP_DecodeBlock does not strip padding. It decodes every four characters to three bytes, so
    // its count includes the padding bytes. For 32 bytes the text must be 44 characters: they
    // decode to 33 bytes, padding is (3 - 2) % 3 = 1, and 33 is accepted and cut to 32. For 64
    // bytes, 88 characters decode to 66 bytes with padding 2.
    if (text.size() != 4 * ((expected + 2) / 3)) return {};
    std::string out(text.size(), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return {};
    const size_t padding = (3 - expected % 3) % 3;
    if (static_cast<size_t>(n) != expected + padding) return {};
    out.resize(expected);
    return out;
}

std::string SignedMessage(std::string_view sha256) { return std::string(kSignedPrefix) + std::string(sha256); }

// When the library queued no error, for example when the PEM holds a key of another type, the
// preset text is the answer. Clearing the queue afterwards keeps older entries from being reported
// by a later call.
std::string LastLibraryError() {
    const unsigned long code = ERR_get_error();
    char text[256] = "not an Ed25519 private key in PEM form";
    if (code != 0) ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return text;
}

}  // namespace

struct LogSigningKey::Key {
    Pkey pkey;
};

LogSigningKey::LogSigningKey(Key* key) : key_(key) {}
LogSigningKey::~LogSigningKey() { delete key_; }

std::unique_ptr<LogSigningKey> LogSigningKey::Load(const std::string& path, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (error) *error = std::strerror(errno);
        return nullptr;
    }
    // The file is needed only for this read and is closed at once, whatever the result.
    Pkey pkey(PEM_read_PrivateKey(file, nullptr, nullptr, nullptr));
    std::fclose(file);
    if (!pkey || EVP_PKEY_get_base_id(pkey.get()) != EVP_PKEY_ED25519) {
        if (error) *error = LastLibraryError();
        return nullptr;
    }
    // The raw public key is taken once here. It goes into every signature comment and gives the
    // fingerprint, so signing never has to read it again.
    std::string raw(kPublicKeyBytes, '\0');
    size_t length = raw.size();
    if (EVP_PKEY_get_raw_public_key(pkey.get(), reinterpret_cast<unsigned char*>(raw.data()), &length) != 1 ||
        length != kPublicKeyBytes) {
        if (error) *error = LastLibraryError();
        return nullptr;
    }
    std::unique_ptr<LogSigningKey> key(new LogSigningKey(new Key{std::move(pkey)}));
    key->publicKey_ = raw;
    key->fingerprint_ = KeyFingerprint(raw);
    return key;
}

std::string LogSigningKey::SignatureComment(std::string_view sha256) const {
    const std::string message = SignedMessage(sha256);
    MdCtx context(EVP_MD_CTX_new());
    std::string signature(kSignatureBytes, '\0');
    size_t length = signature.size();
    // Ed25519 signs in one shot, so the digest argument stays null. Any failure clears the
    // library's error queue and gives an empty comment.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_->pkey.get()) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1 ||
        length != kSignatureBytes) {
        ERR_clear_error();
        return {};
    }
    // The comment is closed but carries no caption. The signature's span comes from whoever places
    // it in the hash block.
    return std::string(kSignatureOpen) + Base64(publicKey_) + " " + Base64(signature) + "-->";
}

FoundSignature FindSignature(std::string_view content) {
    FoundSignature found;
    const size_t open = content.find(kSignatureOpen);
    if (open == std::string_view::npos) return found;
    // `present` is set as soon as the opener is seen. A block with a damaged body still counts as
    // signed, only not well formed.
    found.present = true;
    const size_t begin = open + kSignatureOpen.size();
    const size_t close = content.find("-->", begin);
    if (close == std::string_view::npos) return found;
    const std::string_view body = content.substr(begin, close - begin);
    const size_t space = body.find(' ');
    if (space == std::string_view::npos) return found;
    // Either half with the wrong length decodes to empty, which is what makes wellFormed false.
    found.publicKey = FromBase64(body.substr(0, space), kPublicKeyBytes);
    found.signature = FromBase64(body.substr(space + 1), kSignatureBytes);
    found.wellFormed = !found.publicKey.empty() && !found.signature.empty();
    return found;
}

bool SignatureMatches(const FoundSignature& found, std::string_view sha256) {
    if (!found.wellFormed) return false;
    // The check uses the public key carried in the comment itself. Which key signed is told by its
    // fingerprint, not checked here.
    Pkey pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                          reinterpret_cast<const unsigned char*>(found.publicKey.data()),
                                          found.publicKey.size()));
    MdCtx context(EVP_MD_CTX_new());
    const std::string message = SignedMessage(sha256);
    const bool ok = pkey && context &&
                    EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) == 1 &&
                    EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(found.signature.data()),
                                     found.signature.size(), reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size()) == 1;
    // A failed verification leaves entries in the library's error queue. They are cleared so they
    // cannot show up as the reason of a later failure.
    ERR_clear_error();
    return ok;
}

std::string KeyFingerprint(std::string_view publicKey) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(publicKey.data(), publicKey.size(), digest, &length, EVP_sha256(), nullptr);
    std::string text = Base64(std::string_view(reinterpret_cast<const char*>(digest), length));
    while (!text.empty() && text.back() == '=') text.pop_back();
    return "SHA256:" + text;
}

}  // namespace knr

// The signature of a log: an Ed25519 signature (OpenSSL) over the same bytes the hash block
// digests, made with the private key that the machine setting "LogSigningKey" names. It
// stands inside the hash block, before the digest, as
//   <!--SIGNATURE ed25519 PUBLIC-KEY SIGNATURE--><span class="signature">caption</span>
// (both in base64; the public key is the raw 32 bytes). What is signed is the text
// "knrshred log signature 1\n" followed by the 32 bytes of the SHA-256 of the digest input,
// so the file is read once however long it is. The key is known by its fingerprint:
// "SHA256:" and the unpadded base64 of the SHA-256 of the raw public key, as ssh-keygen -l
// shows keys.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace knr {

inline constexpr std::string_view kSignatureOpen = "<!--SIGNATURE ed25519 ";

class LogSigningKey {
public:
    // The private key in the PEM file at path; null with *error set to the system's or the
    // library's reason when it cannot be read or is not an Ed25519 key. The key's content is
    // never printed or kept anywhere but in memory.
    static std::unique_ptr<LogSigningKey> Load(const std::string& path, std::string* error);
    ~LogSigningKey();
    LogSigningKey(const LogSigningKey&) = delete;
    LogSigningKey& operator=(const LogSigningKey&) = delete;

    // The comment that carries the signature of a digest input's SHA-256 (32 bytes); empty
    // when signing fails.
    std::string SignatureComment(std::string_view sha256) const;
    const std::string& Fingerprint() const { return fingerprint_; }

private:
    struct Key;
    explicit LogSigningKey(Key* key);
    Key* key_;
    std::string publicKey_;  // raw 32 bytes
    std::string fingerprint_;
};

// A signature found in a hash block.
struct FoundSignature {
    bool present = false;
    bool wellFormed = false;
    std::string publicKey;  // raw bytes
    std::string signature;  // raw bytes
};
FoundSignature FindSignature(std::string_view hashBlockContent);

// Whether signature is the public key's valid signature of the digest input's SHA-256.
bool SignatureMatches(const FoundSignature& found, std::string_view sha256);

// The fingerprint of a raw Ed25519 public key.
std::string KeyFingerprint(std::string_view publicKey);

}  // namespace knr

// The hash block of a log file: a template line framed by "<!--HASH-->" and "<!--/HASH-->"
// receives the SHA-1 digest of the rest of the file, as 40 upper-case hexadecimal digits
// right before "<!--/HASH-->". The digest runs over the lines without their line ends (empty
// lines add nothing), the text between the two markers left out. Logs sealed here carry the
// mark "<!--HASH_V2-->" inside the block and digest every byte of each line's UTF-16LE
// form; unmarked logs digest only the first N bytes of a line of N characters, and still
// verify that way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace knr {

class LogTexts;
class LogSigningKey;

inline constexpr std::string_view kHashOpen = "<!--HASH-->";
inline constexpr std::string_view kHashClose = "<!--/HASH-->";
inline constexpr std::string_view kFullDigestMark = "<!--HASH_V2-->";

// How much of each line's UTF-16LE form the digest takes.
enum class DigestInput { FirstHalf, FullLine };

// Where the hash block of a line lies: the end of "<!--HASH-->" and the start of the first
// "<!--/HASH-->" after it. A line with only the opening marker has no block.
struct HashBlock {
    size_t contentBegin = 0;
    size_t contentEnd = 0;
};
bool FindHashBlock(std::string_view line, HashBlock& block);

// The digest, as 40 upper-case hexadecimal digits, of lines given one at a time without
// their line ends. The first line holding a hash block is cut down to its markers.
class LogDigest {
public:
    // withSha256: the same bytes also go into a SHA-256, which signatures cover.
    explicit LogDigest(DigestInput input, bool withSha256 = false);
    ~LogDigest();
    LogDigest(const LogDigest&) = delete;
    LogDigest& operator=(const LogDigest&) = delete;

    void AddLine(std::string_view line);
    std::string Finish();
    // The 32 raw bytes of the SHA-256, after Finish; empty without it.
    const std::string& Sha256() const;

private:
    struct State;
    State* state_;
    DigestInput input_;
    bool hashLineSeen_ = false;
};

// Rewrites the closed log file with its hash block filled: the digest and the text of
// "var_text_hash", and with a signing key its signature and the text of "var_text_signature".
// sparePath is a free name beside the log used while rewriting. On any failure the log stays
// as it was, without digest; nothing is reported.
void SealLogFile(const std::string& logPath, const std::string& sparePath, int32_t languageIndex, LogTexts& texts,
                 const LogSigningKey* signingKey = nullptr);

// What a check of a log file found: changed (or unreadable, or without a correct digest, or
// with a signature that does not match), intact without signature, or intact and signed by
// the key of the fingerprint.
struct LogCheck {
    enum class Verdict { Changed, IntactUnsigned, IntactSigned };
    Verdict verdict = Verdict::Changed;
    std::string fingerprint;
};
LogCheck CheckLogFile(const std::string& path);

// Whether the file's stored digest equals the digest recomputed from it and a signature it
// carries matches. A file that cannot
// be read, holds no hash block, a wrong or lower-case digest, or a line longer than the
// reader accepts is not correct.
bool VerifyLogFile(const std::string& path);

}  // namespace knr

// Sealing and verifying the hash block of a log file (SHA-1 from OpenSSL).
#include "log/log_hash.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

#include "text/strings.h"
#include "log/html_escape.h"
#include "log/line_reader.h"
#include "log/log_signature.h"
#include "foundation/format_text.h"
#include "log/log_services.h"
#include "platform/regular_file.h"

namespace knr {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
}

bool WriteAll(std::FILE* file, std::string_view text) {
    return text.empty() || std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

// The stored digest of a hash line, whether the block carries the full-line mark, and the
// signature it holds.
struct StoredDigest {
    bool found = false;
    bool fullLines = false;
    std::string digest;
    FoundSignature signature;
};

// The first hash block of the file decides how it was sealed; lines after it do not.
bool ReadStoredDigest(std::FILE* file, StoredDigest& stored) {
    LineReader reader(file);
    std::string line;
    for (LineReader::Status status; (status = reader.Next(line)) != LineReader::Status::End;) {
        if (status != LineReader::Status::Line) return false;
        HashBlock block;
        if (!FindHashBlock(line, block)) continue;
        stored.found = true;
        const std::string_view content =
            std::string_view(line).substr(block.contentBegin, block.contentEnd - block.contentBegin);
        stored.fullLines = content.find(kFullDigestMark) != std::string_view::npos;
        stored.signature = FindSignature(content);
        if (content.size() >= 40) stored.digest = std::string(content.substr(content.size() - 40));
        return true;
    }
    return true;
}

// Computes the digest of the whole file; false when it cannot be read to its end.
bool DigestFile(std::FILE* file, DigestInput input, bool withSha256, std::string& digest, std::string& sha256) {
    LogDigest hasher(input, withSha256);
    LineReader reader(file);
    std::string line;
    for (LineReader::Status status; (status = reader.Next(line)) != LineReader::Status::End;) {
        if (status != LineReader::Status::Line) return false;
        hasher.AddLine(line);
    }
    digest = hasher.Finish();
    sha256 = hasher.Sha256();
    return true;
}

}  // namespace

bool FindHashBlock(std::string_view line, HashBlock& block) {
    const size_t open = line.find(kHashOpen);
    if (open == std::string_view::npos) return false;
    const size_t close = line.find(kHashClose, open + kHashOpen.size());
    if (close == std::string_view::npos) return false;
    block.contentBegin = open + kHashOpen.size();
    block.contentEnd = close;
    return true;
}

struct LogDigest::State {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> sha256{nullptr, &EVP_MD_CTX_free};
    std::string sha256Bytes;
    std::string cut;
    std::string bytes;
};

LogDigest::LogDigest(DigestInput input, bool withSha256) : state_(new State), input_(input) {
    EVP_DigestInit_ex(state_->context.get(), EVP_sha1(), nullptr);
    if (withSha256) {
        state_->sha256.reset(EVP_MD_CTX_new());
        EVP_DigestInit_ex(state_->sha256.get(), EVP_sha256(), nullptr);
    }
}

const std::string& LogDigest::Sha256() const { return state_->sha256Bytes; }

LogDigest::~LogDigest() { delete state_; }

void LogDigest::AddLine(std::string_view line) {
    HashBlock block;
    if (!hashLineSeen_ && FindHashBlock(line, block)) {
        hashLineSeen_ = true;
        state_->cut.assign(line.substr(0, block.contentBegin));
        state_->cut.append(line.substr(block.contentEnd));
        line = state_->cut;
    }
    // The line's UTF-16LE form; plain ASCII lines skip the general conversion.
    std::string& bytes = state_->bytes;
    bytes.clear();
    bool ascii = true;
    for (const char c : line) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        bytes.resize(line.size() * 2);
        for (size_t i = 0; i < line.size(); ++i) {
            bytes[2 * i] = line[i];
            bytes[2 * i + 1] = 0;
        }
    } else {
        const std::u16string units = Utf8ToUtf16(line);
        bytes.resize(units.size() * 2);
        for (size_t i = 0; i < units.size(); ++i) {
            bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
            bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
        }
    }
    const size_t take = input_ == DigestInput::FullLine ? bytes.size() : bytes.size() / 2;
    if (take == 0) return;
    EVP_DigestUpdate(state_->context.get(), bytes.data(), take);
    if (state_->sha256) EVP_DigestUpdate(state_->sha256.get(), bytes.data(), take);
}

std::string LogDigest::Finish() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(state_->context.get(), digest, &length);
    if (state_->sha256) {
        unsigned char sha[EVP_MAX_MD_SIZE];
        unsigned int shaLength = 0;
        EVP_DigestFinal_ex(state_->sha256.get(), sha, &shaLength);
        state_->sha256Bytes.assign(reinterpret_cast<const char*>(sha), shaLength);
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return text;
}

namespace {

// Copies the lines of `in` to `out` up to the hash line and digests them all; the hash line
// and what follows it are kept in `tail`, the full-line mark added inside the block.
bool CopyAndDigest(std::FILE* in, std::FILE* out, bool withSha256, std::string& tail, std::string& digest,
                   std::string& sha256) {
    LogDigest hasher(DigestInput::FullLine, withSha256);
    LineReader reader(in);
    std::string line;
    bool inTail = false;
    for (LineReader::Status status; (status = reader.Next(line)) != LineReader::Status::End;) {
        if (status != LineReader::Status::Line) return false;
        HashBlock block;
        if (!inTail && FindHashBlock(line, block)) {
            inTail = true;
            tail = line.substr(0, block.contentBegin) + std::string(kFullDigestMark) + line.substr(block.contentBegin) +
                   "\n";
        } else if (inTail) {
            tail += line;
            tail += '\n';
        } else if (!WriteAll(out, line) || !WriteAll(out, "\n")) {
            return false;
        }
        hasher.AddLine(line);
    }
    digest = hasher.Finish();
    sha256 = hasher.Sha256();
    return true;
}

// Puts the signature and its caption right after the full-line mark of the tail.
void InsertSignature(std::string& tail, const LogSigningKey& key, std::string_view sha256, int32_t languageIndex,
                     LogTexts& texts) {
    const std::string comment = key.SignatureComment(sha256);
    const size_t mark = tail.find(kFullDigestMark);
    if (comment.empty() || mark == std::string::npos) return;
    const std::string caption = FormatText(texts.TextIn(languageIndex, "var_text_signature"), key.Fingerprint());
    tail.insert(mark + kFullDigestMark.size(),
                comment + "<span class=\"signature\">" + EscapeForHtml(HtmlText(caption)) + "</span>");
}

// Puts the digest and its caption into the hash block of the tail's first line. Only the
// block's content is left out of the digest: the same placeholders anywhere else were
// digested as they stand and stay so.
void FillHashBlock(std::string& tail, std::string_view digest, std::string_view caption) {
    HashBlock block;
    if (!FindHashBlock(std::string_view(tail).substr(0, tail.find('\n')), block)) return;
    std::string content = tail.substr(block.contentBegin, block.contentEnd - block.contentBegin);
    ReplaceAll(content, "<!--VAR_HASH-->", digest);
    ReplaceAll(content, "<!--VAR_TEXT_HASH-->", caption);
    tail.replace(block.contentBegin, block.contentEnd - block.contentBegin, content);
}

}  // namespace

void SealLogFile(const std::string& logPath, const std::string& sparePath, int32_t languageIndex, LogTexts& texts,
                 const LogSigningKey* signingKey) {
    if (std::rename(logPath.c_str(), sparePath.c_str()) != 0) return;
    File in(std::fopen(sparePath.c_str(), "rb"));
    if (!in) {
        std::rename(sparePath.c_str(), logPath.c_str());
        return;
    }
    File out(std::fopen(logPath.c_str(), "wb"));
    if (!out) {
        in.reset();
        std::rename(sparePath.c_str(), logPath.c_str());
        return;
    }
    std::string tail;
    std::string digest;
    std::string sha256;
    bool ok = CopyAndDigest(in.get(), out.get(), signingKey != nullptr, tail, digest, sha256);
    if (ok) {
        if (signingKey) InsertSignature(tail, *signingKey, sha256, languageIndex, texts);
        FillHashBlock(tail, EscapeForHtml(digest), EscapeForHtml(texts.TextIn(languageIndex, "var_text_hash")));
        ok = WriteAll(out.get(), tail);
    }
    ok = std::fflush(out.get()) == 0 && ok;
    ok = std::fclose(out.release()) == 0 && ok;
    in.reset();
    if (ok) {
        std::remove(sparePath.c_str());
    } else {
        // A half-written log would lose what was there: the unsealed log comes back.
        std::rename(sparePath.c_str(), logPath.c_str());
    }
}

LogCheck CheckLogFile(const std::string& path) {
    LogCheck check;
    // Only a regular file is read: a FIFO or a device given as the log never blocks.
    platform::OpenedFile opened = platform::OpenRegularFile(path);
    if (opened.fault != platform::FileFault::None) return check;
    File file(::fdopen(opened.fd.Get(), "rb"));
    if (!file) return check;
    opened.fd.Release();
    StoredDigest stored;
    if (!ReadStoredDigest(file.get(), stored) || !stored.found || stored.digest.size() != 40) return check;
    // A signature is only ever written beside a full-line digest.
    if (stored.signature.present && !stored.fullLines) return check;
    std::rewind(file.get());
    std::string digest;
    std::string sha256;
    const DigestInput input = stored.fullLines ? DigestInput::FullLine : DigestInput::FirstHalf;
    if (!DigestFile(file.get(), input, stored.signature.present, digest, sha256) || digest != stored.digest) {
        return check;
    }
    if (!stored.signature.present) {
        check.verdict = LogCheck::Verdict::IntactUnsigned;
    } else if (SignatureMatches(stored.signature, sha256)) {
        check.verdict = LogCheck::Verdict::IntactSigned;
        check.fingerprint = KeyFingerprint(stored.signature.publicKey);
    }
    return check;
}

bool VerifyLogFile(const std::string& path) { return CheckLogFile(path).verdict != LogCheck::Verdict::Changed; }

}  // namespace knr

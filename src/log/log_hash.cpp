// Sealing and verifying the hash block of a log file (SHA-1 from OpenSSL).
#include "log/log_hash.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

#include "foundation/strings.h"
#include "log/html_escape.h"
#include "log/line_reader.h"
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

// The stored digest of a hash line and whether the block carries the full-line mark.
struct StoredDigest {
    bool found = false;
    bool fullLines = false;
    std::string digest;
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
        const std::string_view content = std::string_view(line).substr(block.contentBegin, block.contentEnd - block.contentBegin);
        stored.fullLines = content.find(kFullDigestMark) != std::string_view::npos;
        if (content.size() >= 40) stored.digest = std::string(content.substr(content.size() - 40));
        return true;
    }
    return true;
}

// Computes the digest of the whole file; false when it cannot be read to its end.
bool DigestFile(std::FILE* file, DigestInput input, std::string& digest) {
    LogDigest hasher(input);
    LineReader reader(file);
    std::string line;
    for (LineReader::Status status; (status = reader.Next(line)) != LineReader::Status::End;) {
        if (status != LineReader::Status::Line) return false;
        hasher.AddLine(line);
    }
    digest = hasher.Finish();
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
    std::string cut;
    std::string bytes;
};

LogDigest::LogDigest(DigestInput input) : state_(new State), input_(input) {
    EVP_DigestInit_ex(state_->context.get(), EVP_sha1(), nullptr);
}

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
    if (take > 0) EVP_DigestUpdate(state_->context.get(), bytes.data(), take);
}

std::string LogDigest::Finish() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(state_->context.get(), digest, &length);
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
bool CopyAndDigest(std::FILE* in, std::FILE* out, std::string& tail, std::string& digest) {
    LogDigest hasher(DigestInput::FullLine);
    LineReader reader(in);
    std::string line;
    bool inTail = false;
    for (LineReader::Status status; (status = reader.Next(line)) != LineReader::Status::End;) {
        if (status != LineReader::Status::Line) return false;
        HashBlock block;
        if (!inTail && FindHashBlock(line, block)) {
            inTail = true;
            tail = line.substr(0, block.contentBegin) + std::string(kFullDigestMark) + line.substr(block.contentBegin) + "\n";
        } else if (inTail) {
            tail += line;
            tail += '\n';
        } else if (!WriteAll(out, line) || !WriteAll(out, "\n")) {
            return false;
        }
        hasher.AddLine(line);
    }
    digest = hasher.Finish();
    return true;
}

}  // namespace

void SealLogFile(const std::string& logPath, const std::string& sparePath, int32_t languageIndex, LogTexts& texts) {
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
    bool ok = CopyAndDigest(in.get(), out.get(), tail, digest);
    if (ok) {
        ReplaceAll(tail, "<!--VAR_HASH-->", EscapeForHtml(digest));
        ReplaceAll(tail, "<!--VAR_TEXT_HASH-->", EscapeForHtml(texts.TextIn(languageIndex, "var_text_hash")));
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

bool VerifyLogFile(const std::string& path) {
    // Only a regular file is read: a FIFO or a device given as the log never blocks.
    platform::OpenedFile opened = platform::OpenRegularFile(path);
    if (opened.fault != platform::FileFault::None) return false;
    File file(::fdopen(opened.fd.Get(), "rb"));
    if (!file) return false;
    opened.fd.Release();
    StoredDigest stored;
    if (!ReadStoredDigest(file.get(), stored) || !stored.found || stored.digest.size() != 40) return false;
    std::rewind(file.get());
    std::string digest;
    if (!DigestFile(file.get(), stored.fullLines ? DigestInput::FullLine : DigestInput::FirstHalf, digest)) {
        return false;
    }
    return digest == stored.digest;
}

}  // namespace knr

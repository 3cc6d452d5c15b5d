// The page "/checklog" reads: any bytes, handed to the verifier as a file (an in-memory
// one), give a verdict; a page sealed by the digest computed here always verifies.
#include <sys/mman.h>
#include <unistd.h>

#include "fuzz/readers/fuzz_input.h"
#include "log/log_hash.h"

namespace {

// The bytes as a file the verifier opens by path.
class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes) : fd_(::memfd_create("checklog", MFD_CLOEXEC)) {
        if (fd_ >= 0 && ::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~MemoryFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Valid() const { return fd_ >= 0; }
    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = knr::fuzz::AsText(data, size);
    MemoryFile file(text);
    if (!file.Valid()) return 0;
    (void)knr::VerifyLogFile(file.Path());

    // The same lines as a page of this program: one hash line of the current form at the end.
    std::string page;
    knr::LogDigest digest(knr::DigestInput::FullLine);
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        begin = end + 1;
        if (line.find("<!--") != std::string_view::npos || line.find('\0') != std::string_view::npos) continue;
        page.append(line).append("\r\n");
        digest.AddLine(line);
    }
    const std::string hashLine = std::string(knr::kHashOpen) + std::string(knr::kHashClose);
    digest.AddLine(hashLine);
    const std::string sealed = std::string(knr::kHashOpen) + std::string(knr::kFullDigestMark) + " " + digest.Finish() +
                               std::string(knr::kHashClose);
    page.append(sealed).append("\r\n");
    MemoryFile sealedFile(page);
    if (sealedFile.Valid()) KNR_FUZZ_CHECK(knr::VerifyLogFile(sealedFile.Path()));
    return 0;
}

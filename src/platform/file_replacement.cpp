// Replacing a file through a synced temporary file and a rename.
#include "platform/file_replacement.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/paths.h"

namespace knr::platform {
namespace {

// After this many name collisions the constructor gives up, and the EEXIST left by the last open
// becomes the error.
constexpr int kNameAttempts = 100;

// "<target>.XXXXXX" with six letters and digits from the kernel's random source.
std::string TemporaryName(const std::string& target) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6] = {};
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked for or be interrupted, so it loops until all
    // six arrive; any failure other than EINTR stops the drawing.
    while (got < sizeof random) {
        const ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
        if (n > 0)
            got += static_cast<size_t>(n);
        else if (errno != EINTR)
            break;
    }
    std::string name = target + ".";
    // sizeof counts the terminating NUL, hence the minus one and 62 choices; e.g. byte 200 gives
    // 200 % 62 = 14, the letter o.
    for (const unsigned char byte : random) name.push_back(kLetters[byte % (sizeof kLetters - 1)]);
    return name;
}

}  // namespace

FileReplacement::FileReplacement(const std::string& target, mode_t mode) : target_(target) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string temp = TemporaryName(target);
        // O_EXCL with O_CREAT makes an existing name fail with EEXIST, so two writers never open
        // one file; O_NOFOLLOW fails on a symbolic link at that name instead of opening its
        // target.
        fd_.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd_.Valid()) {
            temp_ = std::move(temp);
            return;
        }
        // Only a collision is worth another draw; any other open failure ends the loop, and its
        // errno becomes the error.
        if (errno != EEXIST) break;
    }
    error_ = errno;
}

FileReplacement::~FileReplacement() {
    // temp_ is empty after a failed creation and after any Commit, so only a file that Commit
    // never handled is removed here.
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

void FileReplacement::Fail(int error) {
    // The first error is kept, so a follow-on failure never hides the cause reported by Error().
    if (error_ == 0) error_ = error;
}

void FileReplacement::SetExactMode(mode_t mode) {
    if (error_ == 0 && ::fchmod(fd_.Get(), mode) != 0) Fail(errno);
}

void FileReplacement::Write(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    size_t written = 0;
    while (error_ == 0 && written < size) {
        const ssize_t n = ::write(fd_.Get(), bytes + written, size - written);
        if (n < 0 && errno != EINTR) Fail(errno);
        if (n > 0) written += static_cast<size_t>(n);
    }
}

int FileReplacement::Commit() {
    if (error_ == 0 && ::fsync(fd_.Get()) != 0) Fail(errno);
    // Release hands the descriptor over, so it is closed once here and not again by fd_; a failing
    // close can report a failed write.
    if (error_ == 0 && ::close(fd_.Release()) != 0) Fail(errno);
    if (error_ == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
    if (!temp_.empty() && error_ != 0) ::unlink(temp_.c_str());
    // After a rename the temporary name belongs to nothing, so the destructor must not unlink it.
    temp_.clear();
    if (error_ != 0) return error_;
    // Syncing the parent folder makes the rename itself durable; a failure here is not reported,
    // since the target is already replaced.
    UniqueFd folder(::open(ParentFolder(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Valid()) ::fsync(folder.Get());
    return 0;
}

}  // namespace knr::platform

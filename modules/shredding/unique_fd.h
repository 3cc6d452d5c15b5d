// Owners of kernel descriptors: a file descriptor closed when its owner goes, and a
// directory stream over a descriptor.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <utility>

namespace knr::shredding {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.fd_, -1));
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// A directory stream that owns the descriptor it was opened on.
class DirStream {
public:
    // Takes ownership of fd (a directory opened for reading); Valid() tells success.
    explicit DirStream(int fd) : dir_(fd >= 0 ? ::fdopendir(fd) : nullptr) {
        if (dir_ == nullptr && fd >= 0) {
            ::close(fd);
        }
    }
    DirStream(const DirStream&) = delete;
    DirStream& operator=(const DirStream&) = delete;
    ~DirStream() {
        if (dir_ != nullptr) {
            ::closedir(dir_);
        }
    }

    bool Valid() const { return dir_ != nullptr; }
    int Fd() const { return ::dirfd(dir_); }
    // The next entry other than "." and "..", or null at the end.
    const dirent* Next() {
        while (const dirent* entry = ::readdir(dir_)) {
            const char* n = entry->d_name;
            if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) {
                continue;
            }
            return entry;
        }
        return nullptr;
    }

private:
    DIR* dir_;
};

}  // namespace knr::shredding

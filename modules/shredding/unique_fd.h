// Owners of kernel descriptors for the engine: the platform's file descriptor owner, and a
// directory stream over a descriptor.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include "platform/unique_fd.h"

namespace knr::shredding {

using UniqueFd = platform::UniqueFd;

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

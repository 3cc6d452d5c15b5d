// A file written whole beside its target and then put in the target's place: the bytes go to
// a temporary file of a unique name in the target's folder, which is synced, renamed over the
// target, and the folder synced. After a crash the target is either the old file or the new
// one, never a truncated mix; writers of the same target at once never share a temporary
// file; and the temporary file is removed whenever the replacement does not complete.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace knr::platform {

class FileReplacement {
public:
    // Creates the temporary file with mode, less the umask (as any new file).
    explicit FileReplacement(const std::string& target, mode_t mode = 0666);
    // Removes the temporary file unless Commit put it in place.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // 0 while every step worked, else the errno of the first that failed; after a failure the
    // later steps do nothing.
    int Error() const { return error_; }
    // Gives the new file exactly mode, whatever the umask.
    void SetExactMode(mode_t mode);
    void Write(const void* data, size_t size);
    void Write(std::string_view text) { Write(text.data(), text.size()); }
    // Syncs the file, renames it over the target and syncs the folder. Answers Error(); on
    // failure the target is as it was and the temporary file is gone.
    int Commit();

private:
    void Fail(int error);

    std::string target_;
    std::string temp_;
    UniqueFd fd_;
    int error_ = 0;
};

}  // namespace knr::platform

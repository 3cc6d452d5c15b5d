// The temporary files and the browsers' cache files of the current user, shredded from the
// command line: the state of one run (the hidden progress object that carries the log, the
// language and the abort flag) and its two jobs with their counting. The temporary folder is
// shared by all users, so only what the user owns is shredded (see own_entries_plan.h).
// Every folder is checked first by what it is, not by how it is spelt (platform/folder_guard.h):
// the root, the home folder, a folder above it, a mount root that is no temporary file system,
// a folder holding a mount, another user's folder and, for the caches, a link are refused on
// standard error and in the log, and nothing in them is touched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/folder_guard.h"
#include "shred/shred_callback_target.h"

namespace knr {

// $TMPDIR (absolute) or "/tmp" when it exists, doubled "/" collapsed, no trailing "/";
// empty when it does not exist.
std::string TemporaryFilesFolder();
// The browsers' cache folders that exist under $XDG_CACHE_HOME, in a fixed order.
std::vector<std::string> InternetCacheFolders();

// The log result of a folder refused before anything in it was touched (the program's own
// code; the shredding engine's codes stay below 100).
inline constexpr int32_t kRefusedFolderResult = 101;

// The check of a temporary folder (a link to it is followed; the shared one may be another
// user's) or of a cache folder (a link is refused; it must be the user's own).
platform::GuardedFolder GuardSystemFolder(const std::string& folder, bool cacheFolder);
// The sentence that tells why folder was refused; empty when it was not.
std::string RefusalText(const std::string& folder, const platform::GuardedFolder& guarded, int32_t languageIndex);

class CKNRShredSystemThread {
public:
    // progress receives the engine's reports (may be null); not owned. abortFlag: the byte
    // the engine watches (the job's stop flag); null: one of this object's own.
    CKNRShredSystemThread(ShredCallbackTarget* progress, int32_t languageIndex, volatile uint8_t* abortFlag = nullptr);

    // Files the temporary-folder job would shred (0 without the folder).
    int32_t CountTempFiles() const;
    // Files the internet-files job would shred, all cache folders together.
    int32_t CountInternetFiles() const;

    // Shreds what the user owns in the temporary folder with the method algorithm.
    void ShredTempFiles(int32_t algorithm);
    // Shreds the contents of every browser cache folder.
    void ShredInternetFiles(int32_t algorithm);

    // The flag handed to the engine; 1 stops the job at the engine's next check.
    volatile uint8_t* AbortFlag() { return abortFlag_; }

private:
    void ShredFolder(const std::string& folder, int32_t algorithm, bool cacheFolder);
    // The real path to walk, or none (after telling why, when the folder was refused).
    std::optional<std::string> WalkableFolder(const std::string& folder, bool cacheFolder);
    std::string Text(const char* key) const;

    ShredCallbackTarget* progress_;
    int32_t languageIndex_;
    volatile uint8_t ownAbortFlag_ = 0;
    volatile uint8_t* abortFlag_;
};

}  // namespace knr

// The temporary files and the browsers' cache files of the current user, shredded from the
// command line: the state of one run (the hidden progress object that carries the log, the
// language and the abort flag) and its two jobs with their counting. The temporary folder is
// shared by all users, so only what the user owns is shredded (see own_entries_plan.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shred/shred_callback_target.h"

namespace knr {

// $TMPDIR (absolute) or "/tmp" when it exists, doubled "/" collapsed, no trailing "/";
// empty when it does not exist.
std::string TemporaryFilesFolder();
// The browsers' cache folders that exist under $XDG_CACHE_HOME, in a fixed order.
std::vector<std::string> InternetCacheFolders();

// Whether folder may never be handed over as a folder of temporary files: the root, the
// home folder or a folder that holds the home folder.
bool IsRefusedTempFolder(const std::string& folder);

class CKNRShredSystemThread {
public:
    // progress receives the engine's reports (may be null); not owned.
    CKNRShredSystemThread(ShredCallbackTarget* progress, int32_t languageIndex);

    // Files the temporary-folder job would shred (0 without the folder).
    int32_t CountTempFiles() const;
    // Files the internet-files job would shred, all cache folders together.
    int32_t CountInternetFiles() const;

    // Shreds what the user owns in the temporary folder with the method algorithm.
    void ShredTempFiles(int32_t algorithm);
    // Shreds the contents of every browser cache folder.
    void ShredInternetFiles(int32_t algorithm);

    // The flag handed to the engine; 1 stops the job at the engine's next check.
    volatile uint8_t* AbortFlag() { return &abortFlag_; }

private:
    void ShredFolder(const std::string& folder, int32_t algorithm, bool cacheFolder);
    std::string Text(const char* key) const;

    ShredCallbackTarget* progress_;
    int32_t languageIndex_;
    volatile uint8_t abortFlag_ = 0;
};

}  // namespace knr

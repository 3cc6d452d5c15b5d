// Folder listing over readdir, and the entry status a walk needs.
#include "platform/file_listing.h"

#include <dirent.h>
#include <fnmatch.h>

#include "platform/entry_details.h"

namespace knr::platform {

// The link itself is read, so a link to a folder is neither folder nor regularFile; a missing
// entry has size 0.
EntryStatus StatusOf(const std::string& path) {
    const EntryDetails details = DetailsOf(path);
    EntryStatus status;
    status.exists = details.Exists();
    status.folder = details.kind == EntryKind::Folder;
    status.regularFile = details.kind == EntryKind::File;
    status.size = status.exists ? details.size : 0;
    status.device = details.device;
    status.mountId = details.mountId;
    return status;
}

bool ListFolder(const std::string& folder, const std::function<void(std::string_view name)>& visit) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    while (const dirent* entry = ::readdir(dir)) {
        const char* n = entry->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
        // The name points into readdir's buffer, which the next readdir may overwrite, so visit
        // must copy it if it keeps it.
        visit(n);
    }
    ::closedir(dir);
    return true;
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
    // With flags 0, neither FNM_PERIOD nor FNM_PATHNAME is set, so "*" also matches "/"; the
    // std::string copies give fnmatch null-terminated text.
    return ::fnmatch(std::string(pattern).c_str(), std::string(name).c_str(), 0) == 0;
}

}  // namespace knr::platform

// The count walk, depth-first with one open folder per level, and the path split.
#include "shred/path_walk.h"

#include "platform/file_listing.h"
#include "platform/paths.h"

namespace knr {
namespace {

bool SameMount(const platform::EntryStatus& a, const platform::EntryStatus& b) {
    return a.device == b.device && a.mountId == b.mountId;
}

// Which names a count takes: all (as the shredding engine walks), or those not starting
// with "." (as the trash list counts an item's files).
enum class Names { All, WithoutDotNames };

int32_t CountEntry(const std::string& path, const platform::EntryStatus& status, Names names, uint64_t* sizeTotal);

// Every entry below folder; folders on another mount are neither entered nor counted, as
// the engine reports them once without counting them.
int32_t CountTree(const std::string& folder, const platform::EntryStatus& folderStatus, Names names,
                  uint64_t* sizeTotal) {
    int32_t count = 0;
    const std::string prefix = folder == "/" ? folder : folder + "/";
    platform::ListFolder(folder, [&](std::string_view name) {
        if (names == Names::WithoutDotNames && name.front() == '.') return;
        const std::string child = prefix + std::string(name);
        const platform::EntryStatus status = platform::StatusOf(child);
        if (!status.exists || !SameMount(folderStatus, status)) return;
        count += CountEntry(child, status, names, sizeTotal);
    });
    return count;
}

int32_t CountEntry(const std::string& path, const platform::EntryStatus& status, Names names, uint64_t* sizeTotal) {
    if (status.folder) return CountTree(path, status, names, sizeTotal);
    if (sizeTotal != nullptr && status.regularFile) *sizeTotal += status.size;
    return 1;
}

}  // namespace

int32_t CountFiles(std::string_view path, uint64_t* sizeTotal) {
    const std::string text = platform::WithoutTrailingSlashes(std::string(path));
    const size_t slash = text.rfind('/');
    const std::string last = slash == std::string::npos ? text : text.substr(slash + 1);
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : text.substr(0, slash));
    if (last == "*") {
        // "folder/*" is walked like the folder itself.
        const platform::EntryStatus status = platform::StatusOf(folder);
        return status.exists && status.folder ? CountTree(folder, status, Names::All, sizeTotal) : 0;
    }
    if (last.find_first_of("*?") != std::string::npos) {
        const platform::EntryStatus folderStatus = platform::StatusOf(folder);
        if (!folderStatus.exists) return 0;
        int32_t count = 0;
        const std::string prefix = folder == "/" ? folder : folder + "/";
        platform::ListFolder(folder, [&](std::string_view name) {
            if (!platform::MatchesPattern(last, name)) return;
            const std::string child = prefix + std::string(name);
            const platform::EntryStatus status = platform::StatusOf(child);
            if (status.exists && SameMount(folderStatus, status))
                count += CountEntry(child, status, Names::All, nullptr);
        });
        return count;
    }
    const platform::EntryStatus status = platform::StatusOf(text);
    return status.exists ? CountEntry(text, status, Names::All, sizeTotal) : 0;
}

int32_t CountFolderWithoutDotNames(const std::string& folder, uint64_t* sizeTotal) {
    const platform::EntryStatus status = platform::StatusOf(folder);
    return status.exists && status.folder ? CountTree(folder, status, Names::WithoutDotNames, sizeTotal) : 0;
}

SplitPathResult SplitPath(std::string_view path, std::string_view givenName) {
    SplitPathResult result;
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        result.folder = std::string(path);
        result.name = std::string(givenName);
        return result;
    }
    result.name = std::string(path.substr(slash + 1));
    result.folder = std::string(path.substr(0, slash));
    // A file in the root: the folder is the root itself.
    if (result.folder.empty()) result.folder = "/";
    return result;
}

}  // namespace knr

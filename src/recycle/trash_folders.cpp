// Locating the user's trash folders on the home drive and on every lettered drive.
#include "recycle/trash_folders.h"

#include <algorithm>

#include "platform/entry_details.h"
#include "platform/paths.h"

namespace knr {
namespace {

bool IsOwnFolder(const std::string& path, uint32_t uid) {
    const platform::EntryDetails details = platform::DetailsOf(path);
    return details.kind == platform::EntryKind::Folder && details.ownerId == uid;
}

// A part that may be missing (it is created when the trash is used), but never anything
// other than a folder of the user.
bool IsAbsentOrOwnFolder(const std::string& path, uint32_t uid) {
    const platform::EntryDetails details = platform::DetailsOf(path);
    return !details.Exists() || (details.kind == platform::EntryKind::Folder && details.ownerId == uid);
}

// Whether mountPoint holds path: equal, or a prefix ending at a "/".
bool MountHolds(std::string_view mountPoint, std::string_view path) {
    if (mountPoint == "/") return !path.empty() && path.front() == '/';
    if (path.substr(0, mountPoint.size()) != mountPoint) return false;
    return path.size() == mountPoint.size() || path[mountPoint.size()] == '/';
}

std::string JoinTop(const std::string& top, std::string_view name) {
    return top == "/" ? "/" + std::string(name) : top + "/" + std::string(name);
}

void AddHomeTrash(const platform::DriveTable& table, char letter, uint32_t uid, std::vector<TrashFolder>& out) {
    const std::string home = HomeTrashPath();
    if (home.empty() || DriveLetterOf(table, home) != letter || !IsUsableTrashFolder(home, uid)) return;
    out.push_back({home, platform::ParentFolder(home), letter, TrashKind::Home});
}

void AddDriveTrash(const platform::Drive& drive, uint32_t uid, std::vector<TrashFolder>& out) {
    const std::string uidText = std::to_string(uid);
    const std::string shared = JoinTop(drive.mountPoint, ".Trash");
    const std::string sharedOwn = shared + "/" + uidText;
    if (IsUsableSharedTrash(shared) && IsUsableTrashFolder(sharedOwn, uid)) {
        out.push_back({sharedOwn, drive.mountPoint, drive.letter, TrashKind::DriveShared});
    }
    const std::string own = JoinTop(drive.mountPoint, ".Trash-" + uidText);
    if (IsUsableTrashFolder(own, uid)) out.push_back({own, drive.mountPoint, drive.letter, TrashKind::DriveOwn});
}

}  // namespace

std::string TrashFolder::InfoPathOf(std::string_view name) const {
    return InfoFolder() + "/" + std::string(name) + ".trashinfo";
}

std::string HomeTrashPath() {
    const std::string data = platform::XdgFolderPath(platform::XdgFolder::Data);
    return data.empty() ? std::string() : data + "/Trash";
}

bool IsUsableTrashFolder(const std::string& folder, uint32_t uid) {
    return IsOwnFolder(folder, uid) && IsAbsentOrOwnFolder(folder + "/files", uid) &&
           IsAbsentOrOwnFolder(folder + "/info", uid);
}

bool IsUsableSharedTrash(const std::string& sharedFolder) {
    const platform::EntryDetails details = platform::DetailsOf(sharedFolder);
    return details.kind == platform::EntryKind::Folder && details.StickyBit();
}

char DriveLetterOf(const platform::DriveTable& table, std::string_view path) {
    char letter = 0;
    size_t longest = 0;
    for (const platform::Drive& drive : table.Drives()) {
        if (MountHolds(drive.mountPoint, path) && (letter == 0 || drive.mountPoint.size() > longest)) {
            letter = drive.letter;
            longest = drive.mountPoint.size();
        }
    }
    return letter;
}

std::vector<TrashFolder> TrashFoldersOfDrive(const platform::DriveTable& table, char letter) {
    std::vector<TrashFolder> folders;
    const platform::Drive* drive = table.Find(letter);
    if (drive == nullptr) return folders;
    const uint32_t uid = platform::EffectiveUserId();
    AddHomeTrash(table, drive->letter, uid, folders);
    AddDriveTrash(*drive, uid, folders);
    return folders;
}

std::vector<TrashFolder> UserTrashFolders(const platform::DriveTable& table) {
    std::vector<TrashFolder> folders;
    const uint32_t uid = platform::EffectiveUserId();
    const std::string home = HomeTrashPath();
    // The home trash counts even when no lettered drive holds it.
    if (!home.empty() && IsUsableTrashFolder(home, uid)) {
        folders.push_back({home, platform::ParentFolder(home), DriveLetterOf(table, home), TrashKind::Home});
    }
    for (const platform::Drive& drive : table.Drives()) {
        std::vector<TrashFolder> onDrive;
        AddDriveTrash(drive, uid, onDrive);
        for (TrashFolder& folder : onDrive) {
            const bool known = std::any_of(folders.begin(), folders.end(),
                                           [&](const TrashFolder& f) { return f.path == folder.path; });
            if (!known) folders.push_back(std::move(folder));
        }
    }
    return folders;
}

std::string FindRecycleFolder(const platform::DriveTable& table, char letter) {
    const std::vector<TrashFolder> folders = TrashFoldersOfDrive(table, letter);
    return folders.empty() ? std::string() : folders.front().path;
}

}  // namespace knr

// Locating the user's trash folders on the home drive and on every lettered drive.
#include "recycle/trash_folders.h"

#include <climits>
#include <cstdlib>

#include <algorithm>

#include "platform/entry_details.h"
#include "platform/paths.h"

namespace knr {
namespace {

bool IsOwnFolder(const std::string& path, uint32_t uid) {
    const platform::EntryDetails details = platform::DetailsOf(path);
    // Both the kind and the owner must match: any other kind of entry, or a folder of another
    // user, fails.
    return details.kind == platform::EntryKind::Folder && details.ownerId == uid;
}

// A part that may be missing (it is created when the trash is used), but never anything
// other than a folder of the user.
bool IsAbsentOrOwnFolder(const std::string& path, uint32_t uid) {
    const platform::EntryDetails details = platform::DetailsOf(path);
    // A missing part passes. An existing one must be a folder owned by uid.
    return !details.Exists() || (details.kind == platform::EntryKind::Folder && details.ownerId == uid);
}

// Whether mountPoint holds path: equal, or a prefix ending at a "/".
std::string JoinTop(const std::string& top, std::string_view name) {
    // A root mount point gets no doubled slash. For ".Trash", "/" gives "/.Trash" and "/media/usb"
    // gives "/media/usb/.Trash".
    return top == "/" ? "/" + std::string(name) : top + "/" + std::string(name);
}

// The path with its links resolved; the path itself when it cannot be resolved.
std::string Resolved(const std::string& path) {
    char resolved[PATH_MAX];
    // When resolving fails, for example for a missing path, the path is compared as spelt.
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

void AddDriveTrash(const platform::Drive& drive, uint32_t uid, std::vector<TrashFolder>& out) {
    const std::string uidText = std::to_string(uid);
    const std::string shared = JoinTop(drive.mountPoint, ".Trash");
    const std::string sharedOwn = shared + "/" + uidText;
    // For uid 1000 on "/media/usb", "/media/usb/.Trash/1000" is used only under a sticky
    // "/media/usb/.Trash".
    if (IsUsableSharedTrash(shared) && IsUsableTrashFolder(sharedOwn, uid)) {
        out.push_back({sharedOwn, drive.mountPoint, drive.letter, TrashKind::DriveShared});
    }
    const std::string own = JoinTop(drive.mountPoint, ".Trash-" + uidText);
    // "/media/usb/.Trash-1000" may be added next to the shared one. The shared one comes first.
    if (IsUsableTrashFolder(own, uid)) out.push_back({own, drive.mountPoint, drive.letter, TrashKind::DriveOwn});
}

bool Exists(const std::string& path) { return platform::DetailsOf(path).Exists(); }

void AddRefusedDriveTrash(const platform::Drive& drive, uint32_t uid, std::vector<std::string>& out) {
    const std::string uidText = std::to_string(uid);
    const std::string shared = JoinTop(drive.mountPoint, ".Trash");
    const std::string sharedOwn = shared + "/" + uidText;
    // These are the same tests as in AddDriveTrash, negated, but only for a path that exists. A
    // missing trash is neither used nor refused.
    if (Exists(sharedOwn) && !(IsUsableSharedTrash(shared) && IsUsableTrashFolder(sharedOwn, uid))) {
        out.push_back(sharedOwn);
    }
    const std::string own = JoinTop(drive.mountPoint, ".Trash-" + uidText);
    if (Exists(own) && !IsUsableTrashFolder(own, uid)) out.push_back(own);
}

}  // namespace

std::vector<std::string> RefusedTrashFolders(const platform::DriveTable& table) {
    std::vector<std::string> refused;
    const uint32_t uid = platform::EffectiveUserId();
    const std::string home = HomeTrashPath();
    // A home trash that does not exist is not refused; it is simply absent.
    if (!home.empty() && Exists(home) && !IsUsableTrashFolder(home, uid)) refused.push_back(home);
    for (const platform::Drive& drive : table.Drives()) AddRefusedDriveTrash(drive, uid, refused);
    return refused;
}

std::string TrashFolder::InfoPathOf(std::string_view name) const {
    // A record name "a b" gives "<path>/info/a b.trashinfo".
    return InfoFolder() + "/" + std::string(name) + ".trashinfo";
}

std::string HomeTrashPath() {
    const std::string data = platform::XdgFolderPath(platform::XdgFolder::Data);
    // An empty result makes both callers skip the home trash.
    return data.empty() ? std::string() : data + "/Trash";
}

bool IsUsableTrashFolder(const std::string& folder, uint32_t uid) {
    // The trash folder itself must exist, while "files" and "info" may still be missing.
    return IsOwnFolder(folder, uid) && IsAbsentOrOwnFolder(folder + "/files", uid) &&
           IsAbsentOrOwnFolder(folder + "/info", uid);
}

bool IsUsableSharedTrash(const std::string& sharedFolder) {
    const platform::EntryDetails details = platform::DetailsOf(sharedFolder);
    // Only a sticky folder qualifies: without the bit, each user's "$uid" folder is refused.
    return details.kind == platform::EntryKind::Folder && details.StickyBit();
}

char DriveLetterOf(const platform::DriveTable& table, std::string_view path) {
    const platform::Drive* drive = table.DriveOf(path);
    // A 0 result means no lettered drive holds the path.
    return drive != nullptr ? drive->letter : 0;
}

std::vector<TrashFolder> UserTrashFolders(const platform::DriveTable& table) {
    std::vector<TrashFolder> found;
    const uint32_t uid = platform::EffectiveUserId();
    const std::string home = HomeTrashPath();
    if (!home.empty() && IsUsableTrashFolder(home, uid)) {
        // The base is the folder above the trash. The letter may be 0 when no drive holds the home
        // trash.
        found.push_back({home, platform::ParentFolder(home), DriveLetterOf(table, home), TrashKind::Home});
    }
    for (const platform::Drive& drive : table.Drives()) AddDriveTrash(drive, uid, found);
    // Each folder once, however many ways lead to it (two letters for one mount point).
    std::vector<TrashFolder> folders;
    std::vector<std::string> seen;
    // The first way kept wins, so the home trash comes before a drive folder that resolves to the
    // same place.
    for (TrashFolder& folder : found) {
        const std::string real = Resolved(folder.path);
        if (std::find(seen.begin(), seen.end(), real) != seen.end()) continue;
        seen.push_back(real);
        folders.push_back(std::move(folder));
    }
    return folders;
}

std::vector<TrashFolder> TrashFoldersOfDrive(const platform::DriveTable& table, char letter) {
    const platform::Drive* drive = table.Find(letter);
    std::vector<TrashFolder> folders;
    // An unknown letter gives no folders, without searching the trash at all.
    if (drive == nullptr) return folders;
    for (TrashFolder& folder : UserTrashFolders(table)) {
        if (folder.driveLetter == drive->letter) folders.push_back(std::move(folder));
    }
    return folders;
}

std::vector<DriveTrash> TrashByDrive(const platform::DriveTable& table) {
    const std::vector<TrashFolder> all = UserTrashFolders(table);
    std::vector<DriveTrash> drives;
    for (const platform::Drive& drive : table.Drives()) {
        DriveTrash entry{drive.letter, {}};
        for (const TrashFolder& folder : all) {
            if (folder.driveLetter == drive.letter) entry.folders.push_back(folder);
        }
        drives.push_back(std::move(entry));
    }
    DriveTrash unlettered{0, {}};
    for (const TrashFolder& folder : all) {
        // A folder whose letter the table cannot find, such as letter 0, joins the unlettered
        // entry. That entry is added only when it holds something.
        if (table.Find(folder.driveLetter) == nullptr) unlettered.folders.push_back(folder);
    }
    if (!unlettered.folders.empty()) drives.push_back(std::move(unlettered));
    return drives;
}

std::string FindRecycleFolder(const platform::DriveTable& table, char letter) {
    const std::vector<TrashFolder> folders = TrashFoldersOfDrive(table, letter);
    // The home trash on that drive comes first, then the shared one, then "$top/.Trash-$uid".
    return folders.empty() ? std::string() : folders.front().path;
}

}  // namespace knr

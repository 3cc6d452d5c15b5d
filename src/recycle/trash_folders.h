// Where the current user's trash lies: the home trash ($XDG_DATA_HOME/Trash) and, on every
// drive, "$top/.Trash/$uid" (only when "$top/.Trash" is a real folder with the sticky bit,
// never a link) and "$top/.Trash-$uid". A trash folder is used only when it, its "files" and
// its "info" are real folders of the user: a link or a folder of someone else could lead the
// shredding out of the trash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_table.h"

namespace knr {

enum class TrashKind { Home, DriveShared, DriveOwn };

struct TrashFolder {
    std::string path;      // holds "files", "info" and maybe "directorysizes"
    std::string base;      // relative former paths of its records start here
    char driveLetter = 0;  // the drive that holds it; 0 when no lettered drive does
    TrashKind kind = TrashKind::Home;

    std::string FilesFolder() const { return path + "/files"; }
    std::string InfoFolder() const { return path + "/info"; }
    std::string InfoPathOf(std::string_view name) const;
    std::string SizesFile() const { return path + "/directorysizes"; }
};

// $XDG_DATA_HOME/Trash (empty without a data home).
std::string HomeTrashPath();
// Whether folder is a trash folder that uid may use (see above).
bool IsUsableTrashFolder(const std::string& folder, uint32_t uid);
// Whether "$top/.Trash" qualifies as the shared trash of a drive.
bool IsUsableSharedTrash(const std::string& sharedFolder);

// The letter of the drive whose mount point holds path (the longest one, both compared with
// their links resolved); 0 when none.
char DriveLetterOf(const platform::DriveTable& table, std::string_view path);

// Every usable trash folder of the user, each once (compared with links resolved): the home
// trash first, on the drive that holds it, then each drive's "$top/.Trash/$uid" and
// "$top/.Trash-$uid" in letter order.
std::vector<TrashFolder> UserTrashFolders(const platform::DriveTable& table);
// The trash folders of the user that exist but are not used: a link, or a folder (or its
// "files" or "info") of someone else, or "$top/.Trash/$uid" under a "$top/.Trash" that is
// a link or lacks the sticky bit. Home trash first, then the drives in letter order.
std::vector<std::string> RefusedTrashFolders(const platform::DriveTable& table);

// The folders of UserTrashFolders that lie on one drive letter.
std::vector<TrashFolder> TrashFoldersOfDrive(const platform::DriveTable& table, char letter);

// One drive's part of the user's trash: letter 0 gathers the folders no lettered drive holds.
struct DriveTrash {
    char letter = 0;
    std::vector<TrashFolder> folders;
};
// UserTrashFolders by drive: every drive in letter order, also those without a trash folder,
// then letter 0 when any folder lies on no lettered drive. What "/rasp" lists and what "/ras"
// shreds both come from here.
std::vector<DriveTrash> TrashByDrive(const platform::DriveTable& table);

// The drive's first usable trash folder, or the empty text when it has none.
std::string FindRecycleFolder(const platform::DriveTable& table, char letter);

}  // namespace knr

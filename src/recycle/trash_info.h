// The record the trash keeps beside every trashed item: "info/NAME.trashinfo", a small
// key-file with the group "[Trash Info]", the item's former location ("Path", percent-
// encoded, absolute or relative to the folder the trash belongs to) and the deletion date.
// Reading only; nothing here touches the disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/percent_coding.h"

namespace knr {

struct TrashInfo {
    std::string path;          // "Path" as decoded: absolute, or relative to the trash's base
    std::string deletionDate;  // "DeletionDate" as written ("YYYY-MM-DDThh:mm:ss"), may be empty
};

// Parses the text of a .trashinfo file: the "[Trash Info]" group must come first (blank and
// comment lines aside) and hold a "Path" whose value decodes and is neither empty nor has a
// "." or ".." component. None for anything else.
std::optional<TrashInfo> ParseTrashInfo(std::string_view text);

// The absolute former path of an item: an absolute Path stays, a relative one is joined to
// base (the folder the trash belongs to: the data home or the drive's top folder).
std::string FormerPath(const TrashInfo& info, std::string_view base);

}  // namespace knr

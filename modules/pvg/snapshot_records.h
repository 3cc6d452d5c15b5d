// The records snapper and timeshift keep beside their snapshots: where a subvolume's path
// says it belongs to one of them, and the date and description the record holds.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "pvg/snapshot.h"

namespace knr::pvg {

struct RecordPlace {
    SnapshotTool tool = SnapshotTool::Plain;
    std::string recordFolder;  // relative like the path given; empty for Plain
};

// The tool whose layout a subvolume path (relative to a mount point) follows:
// ".../.snapshots/N/snapshot" (N digits) is snapper's, ".../timeshift-btrfs/snapshots/NAME/SUB"
// is timeshift's; anything else is Plain.
RecordPlace PlaceOf(std::string_view relativePath);

struct RecordFacts {
    std::optional<std::time_t> date;
    std::string description;
};

// Snapper's "info.xml": <date> (UTC, "YYYY-MM-DD HH:MM:SS") and <description>.
RecordFacts ParseSnapperInfo(std::string_view xml);
// Timeshift's "info.json": "created" (seconds since 1970, as text or number) and "comments".
RecordFacts ParseTimeshiftInfo(std::string_view json);
// The record of a tool's snapshot folder, read from its file; empty facts when unreadable.
RecordFacts ReadRecord(SnapshotTool tool, const std::string& recordFolder);
// The record file's name in the folder: "info.xml" or "info.json"; empty for Plain.
std::string_view RecordFileName(SnapshotTool tool);

}  // namespace knr::pvg

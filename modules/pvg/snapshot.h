// One earlier version as the previous-versions module offers it: a btrfs snapshot made by
// hand, by snapper (".snapshots/N/snapshot" with "N/info.xml") or by timeshift
// ("timeshift-btrfs/snapshots/NAME/" holding one subvolume per snapshotted subvolume and
// "info.json"). A snapshot of a tool is its whole record: every subvolume in it and the
// record folder go together, so a snapshot is never half removed.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace knr::pvg {

enum class SnapshotTool { Plain, Snapper, Timeshift };

struct Snapshot {
    char letter = 0;  // the drive (mount) the snapshot was found through
    SnapshotTool tool = SnapshotTool::Plain;
    std::string path;                     // shown: the subvolume, or the tool's record folder
    std::vector<std::string> subvolumes;  // full paths, deepest first
    std::string recordFolder;             // snapper's "N" or timeshift's "NAME"; empty when plain
    std::time_t date = 0;                 // creation time (the tool's record when it has one)
    std::string description;              // the tool's description; empty when none
    bool readOnly = false;
    bool mayRemove = false;  // this process has the right to remove all of it
};

}  // namespace knr::pvg

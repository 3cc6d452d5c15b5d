// A loop-mounted btrfs image as a drive of the previous-versions tests: the settings that
// register the built module and give the image a drive letter, and the subvolumes and
// read-only snapshots made on it.
#pragma once

#include <string>

namespace knr::forensic {

// Machine-hive sections: "KNRPVG.dll" in the build folder and letter mapped to mountPoint.
std::string SnapshotDriveSettings(char letter, const std::string& mountPoint);

bool CreateSubvolume(const std::string& path);
// A read-only snapshot of the subvolume from, made at to.
bool CreateSnapshot(const std::string& from, const std::string& to);
bool IsSubvolume(const std::string& path);

}  // namespace knr::forensic

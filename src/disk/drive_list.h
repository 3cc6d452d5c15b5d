// The drives the disk wipe dialog offers: every lettered drive of the drive table in letter
// order, without CD-ROMs, and network drives only when "ShowNetworkDrives" is 1 in either
// hive; each with its display name and its total and free size as "%.2f GB" ("0 GB" when
// the sizes cannot be read). No row is marked at the start.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive_table.h"

namespace knr::disk {

struct DriveRow {
    platform::Drive drive;
    std::string displayName;
    std::string total;
    std::string free;
    bool checked = false;
};

using SpaceQuery = std::function<std::optional<platform::DriveSpace>(const platform::Drive&)>;

// The sizes of a mounted drive (statvfs of its mount point); none for a letter whose folder
// has nothing mounted.
std::optional<platform::DriveSpace> MountedDriveSpace(const platform::Drive& drive);

std::vector<DriveRow> ListDrives(const platform::DriveTable& table, bool showNetworkDrives,
                                 const SpaceQuery& space = MountedDriveSpace);

// A byte count in GiB with two decimals and " GB", computed in single precision.
std::string GigabyteText(uint64_t bytes);

// "ShowNetworkDrives" under the product's "\Settings" key is 1 machine-wide or, failing that,
// for the user.
bool ShowNetworkDrives();

}  // namespace knr::disk

// Filling the drive rows of the disk wipe dialog.
#include "disk/drive_list.h"

#include "foundation/format_text.h"
#include "foundation/settings_store.h"

namespace knr::disk {

std::optional<platform::DriveSpace> MountedDriveSpace(const platform::Drive& drive) {
    // An unmounted drive has no sizes, and QuerySpace is not asked.
    if (!drive.mounted) return std::nullopt;
    return platform::QuerySpace(drive.mountPoint);
}

std::string GigabyteText(uint64_t bytes) {
    // Divides by 2^30 in float, so 536870912 bytes shows as "0.50 GB".
    const float gigabytes = static_cast<float>(bytes) * (1.0f / 1073741824.0f);
    return FormatText("%.2f GB", static_cast<double>(gigabytes));
}

std::vector<DriveRow> ListDrives(const platform::DriveTable& table, bool showNetworkDrives, const SpaceQuery& space) {
    std::vector<DriveRow> rows;
    uint32_t mask = table.LogicalDrivesMask();
    // Bit 0 of the mask is A, and the mask shifts once per letter, so only letters whose bit is
    // set are looked at.
    for (char letter = 'A'; letter <= 'Z'; ++letter, mask >>= 1) {
        if ((mask & 1) == 0) continue;
        const platform::Drive* drive = table.Find(letter);
        // Letters missing from the table and CD-ROM drives are skipped; network drives need the
        // setting.
        if (drive == nullptr || drive->type == platform::DriveType::CdRom) continue;
        if (drive->type == platform::DriveType::Remote && !showNetworkDrives) continue;
        DriveRow row;
        row.drive = *drive;
        row.displayName = platform::DriveTable::DisplayName(*drive);
        const std::optional<platform::DriveSpace> sizes = space(*drive);
        // A drive whose sizes cannot be read still gets a row, with "0 GB" for both sizes.
        row.total = sizes ? GigabyteText(sizes->totalBytes) : "0 GB";
        row.free = sizes ? GigabyteText(sizes->freeBytes) : "0 GB";
        rows.push_back(std::move(row));
    }
    return rows;
}

bool ShowNetworkDrives() {
    const std::string key = SettingsStore::ProductKey("\\Settings");
    // A machine value of 1 wins; otherwise the user value decides, and any value but 1, or none,
    // means network drives stay hidden.
    const NumberRead machine = SettingsStore::ReadNumber(true, key, "ShowNetworkDrives");
    if (machine.found && machine.value == 1) return true;
    const NumberRead user = SettingsStore::ReadNumber(false, key, "ShowNetworkDrives");
    return user.found && user.value == 1;
}

}  // namespace knr::disk

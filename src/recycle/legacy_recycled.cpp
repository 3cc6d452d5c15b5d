// The walk over the old systems' "Recycled" folders.
#include "recycle/legacy_recycled.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_listing.h"
#include "shred/shred_engine_binding.h"

namespace knr {

void ShredLegacyRecycled(const platform::DriveTable& table, int32_t algorithm, ShredCallbackTarget* target,
                         volatile uint8_t* abortFlag) {
    for (const platform::Drive& drive : table.Drives()) {
        if (drive.type != platform::DriveType::Fixed) continue;
        // A root mount point gives "/Recycled" rather than "//Recycled".
        const std::string folder = (drive.mountPoint == "/" ? std::string() : drive.mountPoint) + "/Recycled";
        std::vector<std::string> names;
        // All names are collected before any entry is shredded, so the listing ends before the
        // folder changes.
        if (!platform::ListFolder(folder, [&](std::string_view name) { names.emplace_back(name); })) return;
        for (const std::string& name : names) {
            const std::string_view view = name;
            if (view.front() == '.' || view.starts_with("desktop.ini")) continue;
            // The INFO2 index file is shredded with a null target, so the engine reports nothing
            // about it.
            ShredCallbackTarget* reportTo = view.starts_with("INFO2") ? nullptr : target;
            KNRShredFile(algorithm, reportTo, folder + "/" + name, abortFlag, 0);
        }
    }
}

}  // namespace knr

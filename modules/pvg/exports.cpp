// "KNRPVG.dll": the export "ShowRemovePVGUI". Drives without btrfs snapshots cost one look at
// the drive table: the answer is 0 at once and no window appears.
#include <exception>
#include <string>

#include "knr/abi/previous_versions.h"
#include "platform/drive_table.h"
#include "pvg/removal_choice.h"
#include "pvg/removal_window.h"
#include "pvg/snapshot_scan.h"

namespace {

std::string LettersOf(const char* cells) {
    std::string letters;
    for (int i = 0; cells != nullptr && i < KNR_PVG_DRIVE_SLOTS && cells[i] != 0; ++i) letters += cells[i];
    return letters;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t ShowRemovePVGUI(KnrPvgParent* parent, int32_t /*algorithm*/,
                                                                          const char* driveLetters) {
    try {
        const std::string letters = LettersOf(driveLetters);
        if (letters.empty()) return KNR_PVG_NOTHING;
        std::vector<knr::pvg::Snapshot> found = knr::pvg::FindSnapshots(letters, knr::platform::DriveTable::Load());
        if (found.empty()) return KNR_PVG_NOTHING;
        const knr::pvg::Host host(parent);
        knr::pvg::RemovalChoice choice(std::move(found));
        const knr::pvg::Decision decision = knr::pvg::AskInWindow(choice, host);
        return choice.Apply(decision, host);
    } catch (const std::exception&) {
        return KNR_PVG_NOTHING;
    }
}

// The drive commands: "/nas", "/ws", "/wfs" run the disk wipe jobs; the wipe dialog ("/w",
// "/wk") is not part of this build yet.
#include <string>
#include <vector>

#include "app/checked_arguments.h"
#include "app/command_rows.h"
#include "disk/disk_wipe_job.h"
#include "foundation/text_service.h"

namespace knr {

int32_t RunBackgroundWipe(const CommandCall& call) {
    return disk::RunUnattendedWipe(static_cast<int32_t>(call.items.size()));
}

int32_t RunDiskDialog(const CommandCall& call) { return DialogNotAvailableYet(call); }

// "/ws", "/wfs": item 2 the drive letters, item 3 the method.
int32_t RunDiskWipe(const CommandCall& call) {
    const std::optional<int32_t> method = CheckedMethod(call, 3);
    if (!method) return kRefusedArgumentsExit;
    return disk::RunConsoleWipe(ItemsWithMethodNumber(call, 3, *method), TextService::Instance().CurrentLanguage());
}

}  // namespace knr

// The drive commands: "/nas", "/ws", "/wfs" run the disk wipe jobs; the wipe dialog ("/w",
// "/wk") is not part of this build yet.
#include "app/command_rows.h"
#include "disk/disk_wipe_job.h"
#include "job/job.h"

namespace knr {

int32_t RunBackgroundWipe(const CommandCall& call) { return disk::RunUnattendedWipe(*call.job); }

int32_t RunDiskDialog(const CommandCall& call) { return NotAvailableYet(call); }

// "/ws", "/wfs": item 2 the drive letters, item 3 the method.
int32_t RunDiskWipe(const CommandCall& call) { return disk::RunConsoleWipe(*call.job); }

}  // namespace knr

// The drive commands: "/nas", "/ws", "/wfs" run the disk wipe jobs; "/w" and "/wk" open the
// disk wipe dialog ("/wk" ends with 100 however the window was closed). The dispatcher has
// opened the windows of the dialog rows before their handler runs.
#include "app/command_rows.h"
#include "disk/disk_wipe_job.h"
#include "job/job.h"

#ifdef KNR_HAVE_GUI
#include "foundation/text_service.h"
#include "ui/disk_dialog_command.h"
#endif

namespace knr {

int32_t RunBackgroundWipe(const CommandCall& call) { return disk::RunUnattendedWipe(*call.job); }

#ifdef KNR_HAVE_GUI
int32_t RunDiskDialog(const CommandCall& call) {
    ui::RunDiskWipeDialogWindow(TextService::Instance().CurrentLanguage());
    return WindowExitCode(call.Word());
}
#else
int32_t RunDiskDialog(const CommandCall& call) { return NotAvailableYet(call); }
#endif

// "/ws", "/wfs": item 2 the drive letters, item 3 the method.
int32_t RunDiskWipe(const CommandCall& call) { return disk::RunConsoleWipe(*call.job); }

}  // namespace knr

// The trash and temporary-files commands: "/r", "/rk", "/rs", "/ras", "/rasl", "/rasp",
// "/stfs", "/stifs". "/r" and "/rk" open the trash dialog (the dispatcher has opened the
// windows, or ended the command with the no-display sentence); "/rs" runs the same job
// without any window.
#include "app/command_rows.h"
#include "job/job.h"
#include "text/strings.h"
#include "recycle/recycle_commands.h"

#ifdef KNR_HAVE_GUI
#include "ui/recycle_bin_command.h"
#endif

namespace knr {

#ifdef KNR_HAVE_GUI
int32_t RunRecycleDialog(const CommandCall& call) {
    ui::RunRecycleBinDialog();
    return WindowExitCode(call.Word());
}
#else
int32_t RunRecycleDialog(const CommandCall& call) { return NotAvailableYet(call); }
#endif
int32_t RunRecycleSilent(const CommandCall& call) { return RunRecycleSilentCommand(*call.job); }

// "/ras" and "/rasl" shred with the method of item 2; "/rasp" only prints.
int32_t RunRecycleShred(const CommandCall& call) { return RunRecycleFolderCommand(*call.job); }

int32_t RunSystemFiles(const CommandCall& call) { return RunSystemFilesCommand(*call.job); }

}  // namespace knr

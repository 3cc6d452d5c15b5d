// The trash and temporary-files commands: "/r", "/rk", "/rs", "/ras", "/rasl", "/rasp",
// "/stfs", "/stifs". The trash window of "/r" and "/rk" is not part of this build yet; "/rs"
// runs the same job without it.
#include "app/command_rows.h"
#include "job/job.h"
#include "recycle/recycle_commands.h"

namespace knr {

int32_t RunRecycleDialog(const CommandCall& call) { return NotAvailableYet(call); }
int32_t RunRecycleSilent(const CommandCall& call) { return RunRecycleSilentCommand(*call.job); }

// "/ras" and "/rasl" shred with the method of item 2; "/rasp" only prints.
int32_t RunRecycleShred(const CommandCall& call) { return RunRecycleFolderCommand(*call.job); }

int32_t RunSystemFiles(const CommandCall& call) { return RunSystemFilesCommand(*call.job); }

}  // namespace knr

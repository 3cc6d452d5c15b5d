// The trash and temporary-files commands: "/r", "/rk", "/rs", "/ras", "/rasl", "/rasp",
// "/stfs", "/stifs". The dialog road ("/r", "/rk", "/rs") is not part of this build yet.
#include "app/command_rows.h"
#include "recycle/recycle_commands.h"

namespace knr {

int32_t RunRecycleDialog(const CommandCall& call) { return DialogNotAvailableYet(call); }
int32_t RunRecycleSilent(const CommandCall& call) { return NotAvailableYet(call); }
int32_t RunRecycleShred(const CommandCall& call) { return RunRecycleFolderCommand(call.Word(), call.items); }
int32_t RunSystemFiles(const CommandCall& call) { return RunSystemFilesCommand(call.Word(), call.items); }

}  // namespace knr

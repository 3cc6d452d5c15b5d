// The trash and temporary-files commands: "/r", "/rk", "/rs", "/ras", "/rasl", "/rasp",
// "/stfs", "/stifs". Their jobs are not part of this build yet.
#include "app/command_rows.h"

namespace knr {

int32_t RunRecycleDialog(const CommandCall& call) { return NotAvailableYet(call); }
int32_t RunRecycleSilent(const CommandCall& call) { return NotAvailableYet(call); }
int32_t RunRecycleShred(const CommandCall& call) { return NotAvailableYet(call); }
int32_t RunSystemFiles(const CommandCall& call) { return NotAvailableYet(call); }

}  // namespace knr

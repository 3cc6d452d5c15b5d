// The trash and temporary-files commands: "/r", "/rk", "/rs", "/ras", "/rasl", "/rasp",
// "/stfs", "/stifs". The trash window of "/r" and "/rk" is not part of this build yet; "/rs"
// runs the same job without it.
#include "app/checked_arguments.h"
#include "app/command_rows.h"
#include "text/strings.h"
#include "recycle/recycle_commands.h"

namespace knr {

int32_t RunRecycleDialog(const CommandCall& call) { return DialogNotAvailableYet(call); }
int32_t RunRecycleSilent(const CommandCall&) { return RunRecycleSilentCommand(); }

// "/ras" and "/rasl" shred with the method of item 2; "/rasp" only prints.
int32_t RunRecycleShred(const CommandCall& call) {
    if (IEquals(call.Word(), "/rasp")) return RunRecycleFolderCommand(call.Word(), call.items);
    const std::optional<int32_t> method = CheckedMethod(call, 2);
    if (!method) return kRefusedArgumentsExit;
    return RunRecycleFolderCommand(call.Word(), ItemsWithMethodNumber(call, 2, *method));
}

int32_t RunSystemFiles(const CommandCall& call) {
    const std::optional<int32_t> method = CheckedMethod(call, 2);
    if (!method) return kRefusedArgumentsExit;
    return RunSystemFilesCommand(call.Word(), ItemsWithMethodNumber(call, 2, *method));
}

}  // namespace knr

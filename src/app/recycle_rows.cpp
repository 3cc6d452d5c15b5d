// The trash and temporary-files commands: "/r", "/rk", "/rs", "/ras", "/rasl", "/rasp",
// "/stfs", "/stifs". "/r" and "/rk" open the trash dialog (without a display they end at once
// with the no-display sentence); "/rs" runs the same job without any window.
#include "app/checked_arguments.h"
#include "app/command_rows.h"
#include "text/strings.h"
#include "recycle/recycle_commands.h"

#ifdef KNR_HAVE_GUI
#include "ui/dialog_session.h"
#include "ui/recycle_bin_command.h"
#endif

namespace knr {

#ifdef KNR_HAVE_GUI
int32_t RunRecycleDialog(const CommandCall& call) {
    const std::unique_ptr<ui::DialogSession> session = ui::DialogSession::Open(call.items[0]);
    if (session == nullptr) return ui::kNoDisplayExitCode;
    ui::RunRecycleBinDialog();
    return WindowExitCode(call.Word());
}
#else
int32_t RunRecycleDialog(const CommandCall& call) { return DialogNotAvailableYet(call); }
#endif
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

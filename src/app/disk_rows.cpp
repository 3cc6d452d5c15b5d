// The drive commands: "/nas", "/ws", "/wfs" run the disk wipe jobs; "/w" and "/wk" open the
// disk wipe dialog ("/wk" ends with 100 however the window was closed).
#include <memory>
#include <string>
#include <vector>

#include "app/checked_arguments.h"
#include "app/command_rows.h"
#include "disk/disk_wipe_job.h"
#include "foundation/text_service.h"

#ifdef KNR_HAVE_GUI
#include "ui/dialog_session.h"
#include "ui/disk_dialog_command.h"
#endif

namespace knr {

int32_t RunBackgroundWipe(const CommandCall& call) {
    return disk::RunUnattendedWipe(static_cast<int32_t>(call.items.size()));
}

#ifdef KNR_HAVE_GUI
int32_t RunDiskDialog(const CommandCall& call) {
    std::unique_ptr<ui::DialogSession> session = ui::DialogSession::Open(call.items[0]);
    if (session == nullptr) return ui::kNoDisplayExitCode;
    ui::RunDiskWipeDialogWindow(TextService::Instance().CurrentLanguage());
    return WindowExitCode(call.Word());
}
#else
int32_t RunDiskDialog(const CommandCall& call) { return DialogNotAvailableYet(call); }
#endif

// "/ws", "/wfs": item 2 the drive letters, item 3 the method.
int32_t RunDiskWipe(const CommandCall& call) {
    const std::optional<int32_t> method = CheckedMethod(call, 3);
    if (!method) return kRefusedArgumentsExit;
    return disk::RunConsoleWipe(ItemsWithMethodNumber(call, 3, *method), TextService::Instance().CurrentLanguage());
}

}  // namespace knr

// The dialogs of file shredding: the shred dialog (every word the table does not name) and
// the log file chooser of "/checklog" without a file. The dispatcher opens the windows of a
// dialog row before its handler runs; the chooser opens them itself, since "/checklog" with
// a file needs none.
#include <string>

#include "app/command_rows.h"
#include "log/check_log_command.h"

#ifdef KNR_HAVE_GUI
#include "foundation/text_service.h"
#include "ui/dialog_session.h"
#include "ui/shred_dialog_command.h"
#endif

namespace knr {

#ifdef KNR_HAVE_GUI

// The user picks a log page; cancelling ends the command with nothing printed.
int32_t RunCheckLogChooser(const CommandCall& call) {
    std::unique_ptr<ui::DialogSession> session = ui::DialogSession::Open(call.items[0]);
    if (session == nullptr) return ui::kNoDisplayExitCode;
    const std::string chosen = session->ChooseLogFile();
    session.reset();
    if (chosen.empty()) return -1;
    return CheckLogCommand(chosen);
}

// The shred dialog lists the command line's paths; "/sk" and "/sdk" end with 100 however
// the window was closed. The dispatcher has opened the windows (call.session).
int32_t RunShredDialog(const CommandCall& call) {
    ui::RunShredDialogWindow(TextService::Instance().CurrentLanguage(), 1, call.items);
    return WindowExitCode(call.Word());
}

#else

int32_t RunCheckLogChooser(const CommandCall& call) { return NotAvailableYet(call); }
int32_t RunShredDialog(const CommandCall& call) { return NotAvailableYet(call); }

#endif

}  // namespace knr

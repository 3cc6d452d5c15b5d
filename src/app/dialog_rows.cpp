// The dialogs of file shredding: the shred dialog (every word the table does not name) and
// the log file chooser of "/checklog" without a file. Every dialog command first opens the
// windows; without a display it ends at once with the no-display sentence.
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

int32_t DialogNotAvailableYet(const CommandCall& call) {
    if (ui::DialogSession::Open(call.items[0]) == nullptr) return ui::kNoDisplayExitCode;
    return NotAvailableYet(call);
}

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
// the window was closed.
int32_t RunShredDialog(const CommandCall& call) {
    std::unique_ptr<ui::DialogSession> session = ui::DialogSession::Open(call.items[0]);
    if (session == nullptr) return ui::kNoDisplayExitCode;
    ui::RunShredDialogWindow(TextService::Instance().CurrentLanguage(), 1, call.items);
    return WindowExitCode(call.Word());
}

#else

int32_t DialogNotAvailableYet(const CommandCall& call) { return NotAvailableYet(call); }
int32_t RunCheckLogChooser(const CommandCall& call) { return NotAvailableYet(call); }
int32_t RunShredDialog(const CommandCall& call) { return NotAvailableYet(call); }

#endif

}  // namespace knr

// The dialogs of file shredding: the shred dialog (every word the table does not name) and
// the log file chooser of "/checklog" without a file. Not part of this build yet.
#include "app/command_rows.h"

namespace knr {

int32_t RunShredDialog(const CommandCall& call) { return NotAvailableYet(call); }
int32_t RunCheckLogChooser(const CommandCall& call) { return NotAvailableYet(call); }

}  // namespace knr

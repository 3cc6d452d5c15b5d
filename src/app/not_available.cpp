// The line of a command whose work is not part of this build yet; the command still ends
// with the exit code the table gives it.
#include "app/command_rows.h"
#include "foundation/text_service.h"
#include "job/message_line.h"

namespace knr {

int32_t NotAvailableYet(const CommandCall& call) {
    PrintMessage(std::string(call.Word()) + ": " + TextService::Instance().Text("cmd_not_available"));
    return WindowExitCode(call.Word());
}

}  // namespace knr

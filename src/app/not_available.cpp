// The line of a command whose work is not part of this build yet; the command still ends
// with the exit code the table gives it.
#include <cstdio>

#include "app/command_rows.h"
#include "foundation/text_service.h"

namespace knr {

int32_t NotAvailableYet(const CommandCall& call) {
    const std::string text = std::string(call.Word()) + ": " + TextService::Instance().Text("cmd_not_available");
    std::printf("Message: %s\n", text.c_str());
    std::fflush(stdout);
    return WindowExitCode(call.Word());
}

}  // namespace knr

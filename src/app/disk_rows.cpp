// The drive commands: "/nas", "/w", "/wk", "/ws", "/wfs". Their jobs are not part of this
// build yet; "/nas" already checks that it runs as the administrator.
#include <cstdio>

#include "app/command_rows.h"
#include "platform/user.h"

namespace knr {

int32_t RunBackgroundWipe(const CommandCall& call) {
    if (!platform::IsUserAdministrator()) {
        std::printf("This command needs to be run as administrator.\n");
        std::fflush(stdout);
        return -1;
    }
    return NotAvailableYet(call);
}

int32_t RunDiskDialog(const CommandCall& call) { return NotAvailableYet(call); }
int32_t RunDiskWipe(const CommandCall& call) { return NotAvailableYet(call); }

}  // namespace knr

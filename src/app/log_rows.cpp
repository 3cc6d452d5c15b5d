// The commands of the operation log: "/setup", "/checklog" with a file, "/l".
#include "app/command_rows.h"
#include "foundation/text_service.h"
#include "job/message_line.h"
#include "log/check_log_command.h"
#include "log/log_paths.h"
#include "log/setup_command.h"
#include "platform/shell_open.h"

namespace knr {

int32_t RunSetup(const CommandCall&) { return SetupCommand(); }

int32_t RunCheckLog(const CommandCall& call) {
    if (call.items.size() < 3) return RunCheckLogChooser(call);
    return CheckLogCommand(call.items[2]);
}

// Opens the log folder with xdg-open; when it cannot be started, says where the folder is.
int32_t RunOpenLogFolder(const CommandCall&) {
    const std::string folder = LogFolder();
    if (platform::OpenInShell(folder) != 0) {
        PrintMessage(TextService::Instance().Text("cmd_open_folder_failed") + " " + folder);
    }
    return -1;
}

}  // namespace knr

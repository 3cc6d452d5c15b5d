// "--integrate" and "--integrate remove": the per-user file-manager entries.
#include <cstring>

#include "app/command_rows.h"
#include "app/desktop_integration.h"
#include "foundation/engine_module.h"
#include "foundation/format_text.h"
#include "text/strings.h"
#include "foundation/text_service.h"
#include "job/message_line.h"
#include "platform/paths.h"

namespace knr {

int32_t RunIntegrate(const CommandCall& call) {
    TextService& texts = TextService::Instance();
    // Only a third item equal to "remove" (compared with IEquals) selects removal; any other third
    // item is refused with a usage line on standard error and -1. Items after the third are not
    // looked at.
    const bool remove = call.items.size() > 2 && IEquals(call.items[2], "remove");
    if (call.items.size() > 2 && !remove) {
        PrintErrorLine(texts.Text("cmd_missing_arguments") + " knrshred --integrate [remove]");
        return -1;
    }
    const std::string dataHome = platform::XdgFolderPath(platform::XdgFolder::Data);
    const std::string configHome = platform::XdgFolderPath(platform::XdgFolder::Config);
    // Adding needs the program path and the menu's name and description texts; removing needs only
    // the two XDG folders.
    const IntegrationResult result =
        remove ? RemoveFileManagerEntries(dataHome, configHome)
               : AddFileManagerEntries(ProgramPath(true), dataHome, configHome,
                                       {texts.Text("integrate_menu_name"), texts.Text("integrate_menu_description")});
    // Each changed path is reported even when an error follows, so partial work is told before the
    // failure line.
    for (const std::string& path : result.changed)
        PrintMessage(FormatText(texts.Text(remove ? "integrate_removed" : "integrate_added"), path));
    if (result.error != 0) {
        PrintMessage(FormatText(texts.Text("integrate_failed"), result.failedPath, std::strerror(result.error)));
    } else if (result.changed.empty()) {
        PrintMessage(texts.Text(remove ? "integrate_nothing_to_remove" : "integrate_unchanged"));
    }
    return result.error == 0 ? 0 : -1;
}

}  // namespace knr

// The handlers of the command table, grouped by the subsystem that does the work. Each
// handler holds only its command's own work: the dispatcher has done what the row's flags
// ask (see command_table.h) and hands it the command's job in call.job. Each subsystem's
// rows sit in a file of their own (shred_rows.cpp, log_rows.cpp, recycle_rows.cpp,
// disk_rows.cpp, dialog_rows.cpp, help_rows.cpp), so a subsystem replaces its handlers
// without touching the table.
#pragma once

#include <cstdint>

#include "app/command_table.h"

namespace knr {

// Files and folders: "/ss", "/ssl", "/ssotd", "/ssotnd".
int32_t RunShredFiles(const CommandCall& call);
int32_t RunShredByDate(const CommandCall& call);

// The operation log: "/setup", "/checklog", "/l".
int32_t RunSetup(const CommandCall& call);
int32_t RunCheckLog(const CommandCall& call);
int32_t RunOpenLogFolder(const CommandCall& call);

// The trash and the temporary files: "/r", "/rk", "/rs", "/ras", "/rasl", "/rasp", "/stfs",
// "/stifs".
int32_t RunRecycleDialog(const CommandCall& call);
int32_t RunRecycleSilent(const CommandCall& call);
int32_t RunRecycleShred(const CommandCall& call);
int32_t RunSystemFiles(const CommandCall& call);

// Drives: "/nas", "/w", "/wk", "/ws", "/wfs".
int32_t RunBackgroundWipe(const CommandCall& call);
int32_t RunDiskDialog(const CommandCall& call);
int32_t RunDiskWipe(const CommandCall& call);

// Dialogs of file shredding: the shred dialog (every other word) and the log file chooser
// of "/checklog" without a file.
int32_t RunShredDialog(const CommandCall& call);
int32_t RunCheckLogChooser(const CommandCall& call);

// "/?", "-h", "--help" and "--version".
int32_t RunHelp(const CommandCall& call);
int32_t RunVersion(const CommandCall& call);

// "--integrate [remove]": the "Shred" entry of Nautilus and Thunar for the current user.
int32_t RunIntegrate(const CommandCall& call);

// Prints "Message: <text>" with the catalog text that says the command's work is not part
// of this build yet; answers the command's exit code (WindowExitCode: 100 or -1).
int32_t NotAvailableYet(const CommandCall& call);

}  // namespace knr

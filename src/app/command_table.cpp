// The command table as data.
#include "app/command_table.h"

#include <array>

#include "app/command_rows.h"
#include "text/strings.h"

namespace knr {
namespace {

constexpr std::string_view kShredArguments = "<algorithm> [/force] [/leave] [/loglevel:target] [--] <target>...";

constexpr std::array kCommands = {
    CommandRow{"/setup", 2, RunSetup, "", "cmd_help_setup"},
    CommandRow{"/r", 2, RunRecycleDialog, "", "cmd_help_r"},
    CommandRow{"/rk", 2, RunRecycleDialog, "", "cmd_help_rk"},
    CommandRow{"/rs", 2, RunRecycleSilent, "", "cmd_help_rs"},
    CommandRow{"/ras", 3, RunRecycleShred, "<algorithm>", "cmd_help_ras"},
    CommandRow{"/rasl", 3, RunRecycleShred, "<algorithm>", "cmd_help_rasl"},
    CommandRow{"/rasp", 3, RunRecycleShred, "<algorithm>", "cmd_help_rasp"},
    CommandRow{"/checklog", 2, RunCheckLog, "[<log file>]", "cmd_help_checklog"},
    CommandRow{"/l", 2, RunOpenLogFolder, "", "cmd_help_l"},
    CommandRow{"/ss", 4, RunShredFiles, kShredArguments, "cmd_help_ss"},
    CommandRow{"/ssl", 4, RunShredFiles,
               "<algorithm> [/force] [/leave] [/loglevel:target] [/log:<log file>] [--] <target>...", "cmd_help_ssl"},
    CommandRow{"/ssotd", 5, RunShredByDate, "<algorithm> <YYYY-MM-DD> <folder>...", "cmd_help_ssotd"},
    CommandRow{"/ssotnd", 5, RunShredByDate, "<algorithm> <days> <folder>...", "cmd_help_ssotnd"},
    CommandRow{"/nas", 2, RunBackgroundWipe, "", "cmd_help_nas"},
    CommandRow{"/w", 2, RunDiskDialog, "", "cmd_help_w"},
    CommandRow{"/wk", 2, RunDiskDialog, "", "cmd_help_wk"},
    CommandRow{"/ws", 4, RunDiskWipe, "<drive letters> <algorithm> [wfs]", "cmd_help_ws"},
    CommandRow{"/wfs", 4, RunDiskWipe, "<drive letters> <algorithm> [ws]", "cmd_help_wfs"},
    CommandRow{"/stfs", 3, RunSystemFiles, "<algorithm> [stifs] [/loglevel:nolog]", "cmd_help_stfs"},
    CommandRow{"/stifs", 3, RunSystemFiles, "<algorithm> [stfs] [/loglevel:nolog]", "cmd_help_stifs"},
    CommandRow{"/?", 2, RunHelp, "", "cmd_help_help"},
    CommandRow{"-h", 2, RunHelp, "", "cmd_help_help"},
    CommandRow{"--help", 2, RunHelp, "", "cmd_help_help"},
    CommandRow{"--version", 2, RunVersion, "", "cmd_help_version"},
    CommandRow{"--integrate", 2, RunIntegrate, "[remove]", "cmd_help_integrate"},
    // Every other word: "/s", "/sd", "/sk", "/sdk", or a path to put into the shred dialog.
    CommandRow{"", 2, RunShredDialog, "<file or folder>...", "cmd_help_dialog"},
};

static_assert(kCommands.back().word.empty(), "the row for every other word comes last");

constexpr std::array<std::string_view, 4> kHundredExitWords = {"/rk", "/wk", "/sk", "/sdk"};
constexpr int32_t kHundredExit = 100;
constexpr int32_t kOtherExit = -1;

}  // namespace

std::span<const CommandRow> CommandTable() { return kCommands; }

const CommandRow& FindCommand(std::string_view word) {
    for (const CommandRow& row : kCommands) {
        if (row.word.empty() || IEquals(row.word, word)) return row;
    }
    return kCommands.back();
}

std::span<const std::string_view> HundredExitWords() { return kHundredExitWords; }

int32_t WindowExitCode(std::string_view word) {
    for (std::string_view hundred : kHundredExitWords) {
        if (IEquals(hundred, word)) return kHundredExit;
    }
    return kOtherExit;
}

}  // namespace knr

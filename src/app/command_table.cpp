// The command table as data.
#include "app/command_table.h"

#include <array>

#include "app/command_rows.h"
#include "text/strings.h"

namespace knr {
namespace {

// The argument syntax shown for "/ss"; "/ssl" spells out its own, which adds "/log:".
constexpr std::string_view kShredArguments = "<algorithm> [/force] [/leave] [/loglevel:target] [--] <target>...";

// The flags of the commands that shred file by file, with and without their log.
constexpr uint32_t kShreds = kTakesMethod | kStopsBetweenFiles;
// The logged variant adds kWritesLog to kShreds and is used by every logged shredding row.
constexpr uint32_t kShredsLogged = kShreds | kWritesLog;

// items counts the program and the word: "/ss" needs 4 (method and at least one target), "/ssotd"
// 5 (method, date, folder). "/ws" and "/wfs" read their method from item 3, since item 2 holds the
// drive letters. The three help words share one handler and one help key.
constexpr std::array kCommands = {
    CommandRow{"/setup", 2, 0, RunSetup, "", "cmd_help_setup"},
    CommandRow{"/r", 2, kOpensWindow | kStopsBetweenFiles, RunRecycleDialog, "", "cmd_help_r"},
    CommandRow{"/rk", 2, kOpensWindow | kStopsBetweenFiles, RunRecycleDialog, "", "cmd_help_rk"},
    CommandRow{"/rs", 2, kWritesLog | kStopsBetweenFiles, RunRecycleSilent, "", "cmd_help_rs"},
    CommandRow{"/ras", 3, kShreds, RunRecycleShred, "<algorithm>", "cmd_help_ras"},
    CommandRow{"/rasl", 3, kShredsLogged, RunRecycleShred, "<algorithm>", "cmd_help_rasl"},
    CommandRow{"/rasp", 3, 0, RunRecycleShred, "<algorithm>", "cmd_help_rasp"},
    CommandRow{"/checklog", 2, 0, RunCheckLog, "[<log file>]", "cmd_help_checklog"},
    CommandRow{"/l", 2, 0, RunOpenLogFolder, "", "cmd_help_l"},
    CommandRow{"/ss", 4, kShreds, RunShredFiles, kShredArguments, "cmd_help_ss"},
    CommandRow{"/ssl", 4, kShredsLogged, RunShredFiles,
               "<algorithm> [/force] [/leave] [/loglevel:target] [/log:<log file>] [--] <target>...", "cmd_help_ssl"},
    CommandRow{"/ssotd", 5, kShredsLogged, RunShredByDate, "<algorithm> <YYYY-MM-DD> <folder>...", "cmd_help_ssotd"},
    CommandRow{"/ssotnd", 5, kShredsLogged, RunShredByDate, "<algorithm> <days> <folder>...", "cmd_help_ssotnd"},
    CommandRow{"/nas", 2, kNeedsAdmin | kWritesLog, RunBackgroundWipe, "", "cmd_help_nas"},
    CommandRow{"/w", 2, kOpensWindow | kStopsAfterBlock, RunDiskDialog, "", "cmd_help_w"},
    CommandRow{"/wk", 2, kOpensWindow | kStopsAfterBlock, RunDiskDialog, "", "cmd_help_wk"},
    CommandRow{"/ws", 4, kTakesMethod | kWritesLog | kStopsAfterBlock, RunDiskWipe, "<drive letters> <algorithm> [wfs]",
               "cmd_help_ws", 3},
    CommandRow{"/wfs", 4, kTakesMethod | kWritesLog | kStopsAfterBlock, RunDiskWipe, "<drive letters> <algorithm> [ws]",
               "cmd_help_wfs", 3},
    CommandRow{"/stfs", 3, kShredsLogged, RunSystemFiles, "<algorithm> [stifs] [/loglevel:nolog]", "cmd_help_stfs"},
    CommandRow{"/stifs", 3, kShredsLogged, RunSystemFiles, "<algorithm> [stfs] [/loglevel:nolog]", "cmd_help_stifs"},
    CommandRow{"/?", 2, 0, RunHelp, "", "cmd_help_help"},
    CommandRow{"-h", 2, 0, RunHelp, "", "cmd_help_help"},
    CommandRow{"--help", 2, 0, RunHelp, "", "cmd_help_help"},
    CommandRow{"--version", 2, 0, RunVersion, "", "cmd_help_version"},
    CommandRow{"--integrate", 2, 0, RunIntegrate, "[remove]", "cmd_help_integrate"},
    // Every other word: "/s", "/sd", "/sk", "/sdk", or a path to put into the shred dialog.
    CommandRow{"", 2, kOpensWindow | kStopsBetweenFiles, RunShredDialog, "<file or folder>...", "cmd_help_dialog"},
};

// FindCommand returns at the first empty word, so any row placed after it could never be found.
static_assert(kCommands.back().word.empty(), "the row for every other word comes last");

// "/sk" and "/sdk" have no row of their own; they reach the last row and get 100 from
// WindowExitCode.
constexpr std::array<std::string_view, 4> kHundredExitWords = {"/rk", "/wk", "/sk", "/sdk"};
constexpr int32_t kHundredExit = 100;
constexpr int32_t kOtherExit = -1;

}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const CommandRow> CommandTable() { return kCommands; }

const CommandRow& FindCommand(std::string_view word) {
    for (const CommandRow& row : kCommands) {
        // The first matching row wins, so a word listed twice runs its earlier row; the final
        // return is reached only if no row has an empty word, which the static_assert rules out.
        if (row.word.empty() || IEquals(row.word, word)) return row;
    }
    return kCommands.back();
}

std::span<const std::string_view> HundredExitWords() { return kHundredExitWords; }

int32_t WindowExitCode(std::string_view word) {
    // Compared ignoring letter case, so "/RK" also gives 100.
    for (std::string_view hundred : kHundredExitWords) {
        if (IEquals(hundred, word)) return kHundredExit;
    }
    return kOtherExit;
}

}  // namespace knr

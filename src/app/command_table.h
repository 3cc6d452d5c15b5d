// The command table: one row per command word, in matching order. The dispatcher takes the
// first row whose word equals the first argument ignoring letter case (the last row, with no
// word, takes every other word); the help text walks the same rows, so it lists exactly
// what the dispatcher runs. A row's flags say what the dispatcher does for it before and
// after its handler (the administrator check, the method, the interrupt guard, the log, the
// windows), so a handler holds only the command's own work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace knr {

class Job;
namespace ui {
class DialogSession;
}

// One run of a command: items[0] is the program, items[1] the command word, then its
// arguments. The handler answers the exit code; only the program entry exits. The
// dispatcher gives every handler the command's job, and the open windows to a command whose
// row opens them (only in a build with windows).
struct CommandCall {
    std::span<const std::string> items;
    Job* job = nullptr;
    ui::DialogSession* session = nullptr;
    std::string_view Word() const { return items.size() > 1 ? std::string_view(items[1]) : std::string_view(); }
};

using CommandHandler = int32_t (*)(const CommandCall& call);

// What the dispatcher does for a row, besides running its handler.
enum CommandFlag : uint32_t {
    kNeedsAdmin = 1u << 0,         // refused unless run with administrator rights
    kTakesMethod = 1u << 1,        // item methodItem is a method, checked before anything runs
    kWritesLog = 1u << 2,          // may open an operation log, finished after the handler
    kOpensWindow = 1u << 3,        // opens the windows first; without a display it ends at once
    kStopsBetweenFiles = 1u << 4,  // Ctrl-C stops it after the file in work (also from its windows)
    kStopsAfterBlock = 1u << 5,    // Ctrl-C stops it after the current block (the wipes)
};

struct CommandRow {
    std::string_view word;  // empty: any other word
    int32_t items;          // arguments needed, the program counted; fewer: exit -1
    uint32_t flags;         // CommandFlag bits
    CommandHandler run;
    std::string_view arguments;  // the argument syntax the help shows after the word
    std::string_view helpKey;    // catalog key of the help line
    size_t methodItem = 2;       // the item a kTakesMethod row reads its method from

    bool Has(CommandFlag flag) const { return (flags & flag) != 0; }
};

// The rows in matching order.
std::span<const CommandRow> CommandTable();
// The row that runs word (the last row when no word matches).
const CommandRow& FindCommand(std::string_view word);

// The command words of the windows that end with exit code 100 whatever happened in them:
// "/rk", "/wk", and the shred window's "/sk" and "/sdk".
std::span<const std::string_view> HundredExitWords();
// The exit code of a window command: 100 for those words (any letter case), else -1.
int32_t WindowExitCode(std::string_view word);

}  // namespace knr

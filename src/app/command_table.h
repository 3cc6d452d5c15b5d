// The command table: one row per command word, in matching order. The dispatcher takes the
// first row whose word equals the first argument ignoring letter case (the last row, with no
// word, takes every other word); the help text walks the same rows, so it lists exactly
// what the dispatcher runs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace knr {

// One run of a command: items[0] is the program, items[1] the command word, then its
// arguments. The handler answers the exit code; only the program entry exits.
struct CommandCall {
    std::span<const std::string> items;
    std::string_view Word() const { return items.size() > 1 ? std::string_view(items[1]) : std::string_view(); }
};

using CommandHandler = int32_t (*)(const CommandCall& call);

struct CommandRow {
    std::string_view word;       // empty: any other word
    int32_t items;               // arguments needed, the program counted; fewer: exit -1
    CommandHandler run;
    std::string_view arguments;  // the argument syntax the help shows after the word
    std::string_view helpKey;    // catalog key of the help line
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

// The checks that run before a command touches anything: its method, date and day-count
// arguments. A word that is not what its place needs is refused with a message on standard
// error that says what is accepted (for a method, every method by number and name), and the
// command ends without doing anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/command_table.h"

namespace knr {

// Exit code of a command whose arguments were refused: as for missing arguments.
inline constexpr int32_t kRefusedArgumentsExit = -1;

// Item index of call as a shredding method (number or name); none after the refusal.
std::optional<int32_t> CheckedMethod(const CommandCall& call, size_t index);
// Item index of call as a date "YYYY-MM-DD"; none after the refusal.
std::optional<std::string> CheckedDate(const CommandCall& call, size_t index);
// Item index of call as a day count of 1 or more; none after the refusal.
std::optional<int32_t> CheckedDayCount(const CommandCall& call, size_t index);

}  // namespace knr

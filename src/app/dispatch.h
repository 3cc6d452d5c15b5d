// DispatchCommand: runs the one command of this process. The argument vector is the
// program's own (item 0 the program, item 1 the command word); the answer is the exit code.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace knr {

// Fewer than 2 items answer the item count (1) and run nothing. A command with fewer items
// than its row needs does nothing, says on standard error what it needs, and answers -1.
int32_t DispatchCommand(std::span<const std::string> items);

}  // namespace knr

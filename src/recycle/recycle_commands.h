// The command-line entries of the trash and system-files commands. args is the whole
// argument vector: item 0 the program, item 1 the command word, the command's values after
// it. Each answers the command's exit code: -1, or 128 + the signal number when Ctrl-C or
// SIGTERM stopped the job (the first stops it between two targets, the second also stops
// the engine after its current block; the log is finished with what was done).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace knr {

// "/ras" (shred every drive's trash with the method of item 2), "/rasl" (the same with an
// operation log of the trash) and "/rasp" (print every drive's trash folder). With fewer
// than 3 items nothing happens.
int32_t RunRecycleFolderCommand(std::string_view word, std::span<const std::string> args);

// "/rs": every item of the user's trash shredded with the preset method, without any window,
// with the engine's progress on the terminal and an operation log. An empty trash does nothing.
int32_t RunRecycleSilentCommand();

// "/stfs" and "/stifs": the temporary files and the browsers' cache files, with the method of
// item 2; every later "/stfs", "stfs", "/stifs", "stifs" runs its job once more, and
// "/loglevel:nolog" turns the operation log off. With fewer than 3 items nothing happens.
int32_t RunSystemFilesCommand(std::string_view word, std::span<const std::string> args);

}  // namespace knr

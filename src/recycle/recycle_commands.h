// The command-line entries of the trash and system-files commands, each run in the
// command's job: its items (item 0 the program, item 1 the command word, the command's values
// after it), its checked method, its log and its stop flag. Each answers -1; the job turns
// Ctrl-C or SIGTERM into 128 + the signal number (the first stops the work between two
// targets, the second also stops the engine after its current block; the log is finished
// with what was done).
#pragma once

#include <cstdint>

namespace knr {

class Job;

// "/ras" (shred every drive's trash with the job's method), "/rasl" (the same with an
// operation log of the trash) and "/rasp" (print every drive's trash folder).
int32_t RunRecycleFolderCommand(Job& job);

// "/rs": every item of the user's trash shredded with the preset method, without any window,
// with the engine's progress on the terminal and an operation log. An empty trash does nothing.
int32_t RunRecycleSilentCommand(Job& job);

// "/stfs" and "/stifs": the temporary files and the browsers' cache files, with the job's
// method; every later "/stfs", "stfs", "/stifs", "stifs" runs its job once more, and
// "/loglevel:nolog" turns the operation log off.
int32_t RunSystemFilesCommand(Job& job);

}  // namespace knr

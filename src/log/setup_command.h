// The "/setup" command: creates the report component and has it register itself. When the
// registered module cannot be loaded, the module the program would load without an entry
// (beside the program) registers itself instead, and the user is told what changed.
#pragma once

#include <cstdint>

namespace knr {

// Answers the command's exit code, -1 whatever the component did. The component prints its
// own messages; a component that cannot be created is told with the reason.
int32_t SetupCommand();

}  // namespace knr

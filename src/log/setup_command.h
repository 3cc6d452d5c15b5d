// The "/setup" command: creates the report component and has it register itself.
#pragma once

#include <cstdint>

namespace knr {

// Answers the command's exit code, -1 whatever the component did. A component that cannot
// be created is passed over in silence; the component prints its own messages.
int32_t SetupCommand();

}  // namespace knr

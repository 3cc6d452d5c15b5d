// Problems with outside inputs that the platform's readers meet (a hive file that is a FIFO,
// a mount table too large to read) and that the user must hear about. The platform holds no
// texts, so each problem goes, once per path and kind, to a sink that the program installs
// when its texts are ready; problems met before that wait for it.
#pragma once

#include <cstddef>
#include <string>

#include "platform/regular_file.h"

namespace knr::platform {

struct InputNotice {
    std::string path;
    FileFault fault = FileFault::None;
    int error = 0;
    size_t bound = 0;  // the size limit the reader applied
};

using InputNoticeSink = void (*)(const InputNotice& notice);

// Passes the problem on (nothing for FileFault::None); a path already noted with the same
// fault is not noted again.
void NoteInputFault(const std::string& path, FileFault fault, int error, size_t bound);
// Installs the sink (null: none) and hands it the problems noted so far.
void SetInputNoticeSink(InputNoticeSink sink);

}  // namespace knr::platform

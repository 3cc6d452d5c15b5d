// Starting xdg-open with posix_spawnp.
#include "platform/shell_open.h"

#include <spawn.h>
#include <sys/types.h>

#include <vector>

extern char** environ;

namespace knr::platform {

int OpenInShell(const std::string& path) {
    std::string program = "xdg-open";
    std::string argument = path;
    // A path that starts with "-" must not read as an option of xdg-open.
    if (!argument.empty() && argument[0] == '-') argument = "./" + argument;
    std::vector<char*> argv = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    return ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
}

}  // namespace knr::platform

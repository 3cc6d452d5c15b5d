// Opening a file or folder in the user's desktop: "xdg-open" started without a shell, the
// path handed over as one argument, so no character of it can change the command.
#pragma once

#include <string>

namespace knr::platform {

// Starts "xdg-open path" (found on the PATH) and does not wait for it. Answers 0 when it was
// started, else an errno value (ENOENT: no xdg-open).
int OpenInShell(const std::string& path);

}  // namespace knr::platform

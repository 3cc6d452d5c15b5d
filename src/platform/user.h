// Who runs the program and on what: the administrator check, and the names the operation
// log records.
#pragma once

#include <string>

namespace knr::platform {

// Whether the effective user is root.
bool IsUserAdministrator();
// The short host name (up to the first "."); empty when unknown.
std::string ComputerName();
// The effective user's login name; its number when the user has no name.
std::string LoginName();
// The kernel release as "major.minor.patch" (missing parts are 0).
std::string KernelRelease();
// The "major.minor.patch" part of a release text such as "6.1.0-18-amd64".
std::string ReleaseNumbers(const std::string& release);

}  // namespace knr::platform

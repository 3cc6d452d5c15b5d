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
// The full kernel release and machine, as "uname -rm" prints them ("6.1.0-18-amd64 x86_64").
std::string KernelDescription();
// The distribution's name from os-release (PRETTY_NAME, else NAME and VERSION): the file
// osRelease, else /etc/os-release, then /usr/lib/os-release; empty when none says.
std::string DistributionName(const std::string& osRelease = "");
// The value of key in os-release text (quotes and backslash escapes removed); empty if absent.
std::string OsReleaseValue(const std::string& text, const std::string& key);
// The "major.minor.patch" part of a release text such as "6.1.0-18-amd64".
std::string ReleaseNumbers(const std::string& release);

}  // namespace knr::platform

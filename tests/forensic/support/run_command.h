// Runs a program with arguments (no shell) and answers its exit status and output; the
// forensic and integration tests drive mkfs, mount, fsck and the built program with it.
#pragma once

#include <string>
#include <vector>

namespace knr::testing {

struct CommandResult {
    int exitCode = -1;   // the exit status, or 128 + signal number, or -1 when it did not start
    std::string output;  // standard output and standard error together
};

// env entries "NAME=value" are added to (or replace in) the current environment.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
// Whether a program of that name is on the PATH.
bool HaveProgram(const std::string& name);

}  // namespace knr::testing

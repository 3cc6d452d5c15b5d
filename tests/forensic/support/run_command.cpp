// Child processes for tests: posix_spawnp with a pipe that collects both output streams.
#include "forensic/support/run_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>

// The calling process's own environment, which MergedEnvironment takes as the base that extra
// entries override.
extern char** environ;

namespace knr::testing {

namespace {

// Keys each entry by the text before its first '=', so an extra entry replaces an inherited one of
// the same name: an inherited "PATH=/bin" with extra "PATH=/x" leaves only "PATH=/x". An entry
// without '=' is keyed by its whole text. The result comes out sorted by name, the order of the
// std::map.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        vars[entry.substr(0, entry.find('='))] = entry;
    }
    for (const auto& entry : extra) vars[entry.substr(0, entry.find('='))] = entry;
    std::vector<std::string> out;
    for (auto& [name, entry] : vars) out.push_back(entry);
    return out;
}

// The pointers point into texts, so texts must outlive the vector and must not be resized
// meanwhile; the trailing null ends the list as argv and envp require.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (auto& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    CommandResult result;
    int fds[2];
    // Empty argv or a failed pipe returns exitCode -1 with no output. O_CLOEXEC keeps both pipe
    // ends out of the child; the copies that dup2 makes on 1 and 2 do not inherit the flag and
    // stay open.
    if (argv.empty() || pipe2(fds, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and standard error share one pipe, so output holds both, in the order the
    // child wrote them.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // A child that reads standard input gets end of file at once instead of waiting.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Copies because Pointers needs non-const strings.
    auto args = argv;
    auto envs = MergedEnvironment(env);
    auto argp = Pointers(args);
    auto envp = Pointers(envs);
    pid_t pid = 0;
    // rc is an error number, not errno, which is why strerror(rc) reports it below.
    const int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end before reading, or read would never see end of file.
    close(fds[1]);
    if (rc == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<size_t>(n));
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by signal 9 yields 137.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else {
        // exitCode stays -1 here.
        result.output = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
    }
    close(fds[0]);
    return result;
}

// Searches PATH, or a default list when PATH is unset, with /usr/sbin and /sbin always added at
// the end; an empty PATH component is skipped rather than taken as the current folder.
bool HaveProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/sbin:/usr/bin:/sbin:/bin";
    dirs += ":/usr/sbin:/sbin";
    size_t start = 0;
    // Using <= lets the last component after the final ':' be examined too.
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

}  // namespace knr::testing

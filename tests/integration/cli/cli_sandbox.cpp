// The sandbox of the command-line runs.
#include "cli_sandbox.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <thread>

// The environment of the test process, which Start copies before laying the sandbox's own entries
// over it.
extern char** environ;

namespace knr::test {

// Each sandbox starts with its folders, a user hive that holds only the header line, and a machine
// hive that points at the real engine, so a run works even if UseEngine is never called.
CliSandbox::CliSandbox() {
    for (const char* folder : {"work", "logs", "home", "tmp", "config", "data", "cache"})
        std::filesystem::create_directories(temp_ / folder);
    temp_.Write("user.reg", "Windows Registry Editor Version 5.00\n");
    UseEngine(Engine::Real);
}

// Rewrites machine.reg from scratch, so sections added before by AddMachineSettings or appended by
// a test are lost: choose the engine first and add settings after. An empty logFolder means
// Logs().
void CliSandbox::UseEngine(Engine engine, const std::string& logFolder) {
    const std::string engineFolder = engine == Engine::Real   ? std::string(KNR_BIN_DIR)
                                     : engine == Engine::Fake ? std::string(KNR_CLI_FAKE_ENGINE_DIR)
                                                              : temp_ / "no-engine";
    // Made on every call, so Engine::Missing always names a folder that exists, in which the
    // program then finds no engine.
    std::filesystem::create_directories(temp_ / "no-engine");
    temp_.Write("machine.reg",
                "Windows Registry Editor Version 5.00\n\n"
                "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n"
                "\"KNRLanguage.dll\"=\"" KNR_BIN_DIR
                "\"\n"
                "\"KNRShredding.dll\"=\"" +
                    engineFolder +
                    "\"\n\n"
                    "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Kelnor Shredder\\Settings]\n"
                    "\"LogPath\"=\"" +
                    (logFolder.empty() ? Logs() : logFolder) + "\"\n");
}

void CliSandbox::AddMachineSettings(const std::string& sections) {
    // The whole file is read and written back with the new sections after a blank line, so they
    // follow all the sections already there.
    temp_.Write("machine.reg", ReadFile(temp_ / "machine.reg") + "\n" + sections);
}

std::vector<std::string> CliSandbox::Environment(const std::vector<std::string>& extra) const {
    // LC_ALL and LC_MESSAGES are set empty so that LANG alone picks the language, and
    // KNR_FAKE_ENGINE_RESULTS is empty unless a caller passes it again in extra.
    std::vector<std::string> env = {
        "KNR_MACHINE_HIVE=" + temp_ / "machine.reg",
        "KNR_USER_HIVE=" + temp_ / "user.reg",
        "XDG_CONFIG_HOME=" + temp_ / "config",
        "XDG_DATA_HOME=" + temp_ / "data",
        "XDG_CACHE_HOME=" + temp_ / "cache",
        "HOME=" + temp_ / "home",
        "TMPDIR=" + temp_ / "tmp",
        "LANG=en_US.UTF-8",
        "LC_ALL=",
        "LC_MESSAGES=",
        "KNR_FAKE_ENGINE_RECORD=" + FakeRecord(),
        "KNR_FAKE_ENGINE_RESULTS=",
    };
    // Extra entries go last; in Start a later entry replaces an earlier one of the same name.
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

knr::testing::CommandResult CliSandbox::Run(const std::vector<std::string>& args,
                                            const std::vector<std::string>& extra) const {
    std::vector<std::string> argv = {std::string(KNR_BIN_DIR) + "/knrshred"};
    argv.insert(argv.end(), args.begin(), args.end());
    return knr::testing::RunCommand(argv, Environment(extra));
}

knr::testing::CommandResult CliSandbox::RunInTerminal(const std::vector<std::string>& args,
                                                      const std::vector<std::string>& extra) const {
    // Gives a default result when script(1) is absent; the zero-column terminal test reads that as
    // a reason to skip.
    if (!knr::testing::HaveProgram("script")) return {};
    std::string command = "exec '" KNR_BIN_DIR "/knrshred'";
    for (const std::string& arg : args) {
        std::string quoted = "'";
        // Each argument is wrapped in single quotes, and each quote inside becomes '\'' so the
        // shell rejoins it: it's becomes 'it'\''s'.
        for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += " " + quoted + "'";
    }
    // script runs the command under a pseudo-terminal, returns its exit code (-e) and writes no
    // typescript, since the file is /dev/null.
    return knr::testing::RunCommand({"script", "-qefc", command, "/dev/null"}, Environment(extra));
}

pid_t CliSandbox::Start(const std::vector<std::string>& args, const std::string& outputFile,
                        const std::vector<std::string>& extra) const {
    std::vector<std::string> argv = {std::string(KNR_BIN_DIR) + "/knrshred"};
    argv.insert(argv.end(), args.begin(), args.end());
    // The current environment with the sandbox's entries in place of their namesakes.
    std::map<std::string, std::string> byName;
    // An entry without '=' is keyed by the whole entry.
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        byName[entry.substr(0, entry.find('='))] = entry;
    }
    for (const std::string& entry : Environment(extra)) byName[entry.substr(0, entry.find('='))] = entry;
    std::vector<std::string> merged;
    // The map hands the entries back sorted by name, not in their order in environ.
    for (const auto& [name, entry] : byName) merged.push_back(entry);
    std::vector<char*> argp, envp;
    // argp and envp point into argv and merged, which stay alive until posix_spawn has returned.
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : merged) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is /dev/null so a read never waits on the runner's terminal; standard error
    // is a copy of standard output, so both land in outputFile.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // The signals the tests send act as in a terminal, also when the test runner was started
    // in the background, which passes SIGINT on as ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGHUP);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // Callers must check for a positive pid; -1 means nothing was started.
    if (posix_spawn(&pid, argp[0], &actions, &attributes, argp.data(), envp.data()) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int CliSandbox::Wait(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    // A process ended by a signal is reported as a shell would report it: 128 plus the signal
    // number, so SIGKILL gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int CliSandbox::Wait(pid_t pid, int seconds) {
    // Polls every 100 ms, seconds × 10 times. Unlike the other overload, a process ended by a
    // signal gives -1; on timeout the process is killed and reaped, and the result is also -1.
    for (int i = 0; i < seconds * 10; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

std::vector<std::string> CliSandbox::LogFiles() const {
    std::vector<std::string> files;
    // Counts only .html files, so a companion .xml file is never counted twice.
    for (const auto& entry : std::filesystem::directory_iterator(Logs()))
        if (entry.path().extension() == ".html") files.push_back(entry.path().string());
    return files;
}

bool CliSandbox::LogVerifies(const std::string& logPath) const {
    const knr::testing::CommandResult run = Run({"/checklog", logPath});
    // Matches both the unsigned and the signed message, so a log counts as verified either way; a
    // changed log does not match.
    return run.output.find("Message: The log file is intact") != std::string::npos;
}

std::vector<LogRow> ReadLogRows(const std::string& logPath) {
    // Group 1 is the state icon, group 2 the path text up to the next tag, and the match runs on
    // to the end of the line, so the third field holds the row as written.
    static const std::regex row(
        R"re(<tr><td class="state"><span class="icon small" data-img="symb_(success|failed)_small\.gif"[^>]*></span></td><td class="path">([^<]*)<[^\n]*)re");
    const std::string page = ReadFile(logPath);
    std::vector<LogRow> rows;
    for (std::sregex_iterator it(page.begin(), page.end(), row), end; it != end; ++it)
        rows.push_back({(*it)[1] == "success", (*it)[2].str(), (*it)[0].str()});
    return rows;
}

}  // namespace knr::test

// A sandbox for runs of the built knrshred: its own machine and user hives (language modules
// and the shredding engine registered by folder, the log folder inside the sandbox), its own
// XDG folders, HOME and TMPDIR, and helpers to read the logs it writes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "forensic/support/run_command.h"
#include "unit/platform/temp_folder.h"

namespace knr::test {

enum class Engine { Real, Fake, Missing };

// One row of a log page: the status picture and the file column.
struct LogRow {
    bool success = false;
    std::string path;
    std::string text;  // the whole row
};

class CliSandbox {
public:
    CliSandbox();

    const std::string& Root() const { return temp_.Path(); }
    std::string Work() const { return temp_ / "work"; }
    std::string Logs() const { return temp_ / "logs"; }
    std::string FakeRecord() const { return temp_ / "engine-calls.txt"; }

    // Writes the hives with the engine's folder and the log folder.
    void UseEngine(Engine engine, const std::string& logFolder = {});
    // Appends hive sections (".reg" text) to the machine hive; UseEngine starts it anew.
    void AddMachineSettings(const std::string& sections);
    // The environment of a run; extra entries "NAME=value" are added.
    std::vector<std::string> Environment(const std::vector<std::string>& extra = {}) const;
    knr::testing::CommandResult Run(const std::vector<std::string>& args,
                                    const std::vector<std::string>& extra = {}) const;
    // Runs knrshred on a pseudo terminal made by script(1), which reports 0 columns, as many
    // automation tools do; the output is what the terminal received (line ends as CR LF).
    // Answers exit code -1 when script is not installed.
    knr::testing::CommandResult RunInTerminal(const std::vector<std::string>& args,
                                              const std::vector<std::string>& extra = {}) const;

    // Starts knrshred without waiting; answers its process id (output goes to outputFile).
    // Extra environment entries "NAME=value" are added.
    pid_t Start(const std::vector<std::string>& args, const std::string& outputFile,
                const std::vector<std::string>& extra = {}) const;
    // Waits for the process; answers the exit status, or 128 + the signal that ended it.
    static int Wait(pid_t pid);
    // Waits at most seconds; a program still running then is killed and the answer is -1.
    // Otherwise the exit status, or -1 when a signal ended it.
    static int Wait(pid_t pid, int seconds);

    // The ".html" files in the log folder.
    std::vector<std::string> LogFiles() const;
    // Whether "/checklog" says that the log is unchanged.
    bool LogVerifies(const std::string& logPath) const;

private:
    TempFolder temp_;
};

std::vector<LogRow> ReadLogRows(const std::string& logPath);

}  // namespace knr::test

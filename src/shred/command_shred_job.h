// The console shred jobs "/ss", "/ssl", "/ssotd" and "/ssotnd": every target goes to the
// shredding engine in command-line order on the calling thread; the terminal shows the
// engine's progress, and every command but "/ss" keeps an operation log of the results.
// Ctrl-C stops the job once the file in work is finished; a second Ctrl-C, or SIGTERM, after
// the engine's current block. Targets not reached are logged as not started, each file once,
// and the log is finished with what was done either way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "knr/abi/shredding.h"

namespace knr {

class Job;

// What to shred; the method, the log and the stop flag come from the command's job.
struct CommandShredJob {
    bool byDate = false;  // "/ssotd", "/ssotnd": KNRShredFileByDate
    int32_t flags = 0;    // kKnrShredLeave "/leave", kKnrShredForce "/force"; 0 for the date commands
    std::vector<std::string> targets;
    std::string date;           // date commands: "%Y-%m-%d"
    int32_t logFileCount = -1;  // "/ssl": -1 (count the entries); date commands: 0
    std::string logPath;        // "/ssl": the "/log:" value; empty: the log names its file
    bool targetOnly = false;    // "/ssl" with "/loglevel:target": one entry per target
    int32_t lastResult = 0;     // result of the last engine call
    bool anyFailed = false;     // some engine call answered other than "shredded"
    int32_t lastFailure = 0;    // the result of the last such call
};

// The result the job logs for a target it never handed to the engine because it was stopped
// first: the target is untouched. Outside the engine's result codes, which count up from 2.
constexpr int32_t kShredNotStarted = kKnrShredNotStarted;

// The exit code when the shredding engine could not be loaded: nothing was shredded.
constexpr int32_t kEngineUnusableExitCode = 1;

// Runs the request in job, with the job's log when the command keeps one. Answers 0 when
// every target was shredded (or there was none), else the result of the last target that
// failed (kEngineUnusableExitCode for the engine's absence); -1 when the log file the user
// named cannot be written (nothing is shredded). The job turns an interrupt into its own
// exit code.
int32_t RunCommandShredJob(CommandShredJob& request, Job& job);

}  // namespace knr

// Job: what one command runs with, console or window alike. The dispatcher makes it from
// the command's row before the handler runs: the command's items, the method it checked,
// the interrupt guard when the command can be stopped, and whether the
// command keeps an operation log. The handler opens the log once it knows what the log
// must say (its file count, for one), hands the job's stop flag to the engine, and returns
// its exit code; the dispatcher then finishes the log and turns an interrupt into the
// exit code of a stopped job. So every handler holds only its own work.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "job/job_interrupt.h"
#include "log/operation_log.h"

namespace knr {

// What the log of a job says besides its kind; unset fields come from the job.
struct JobLogOptions {
    int32_t fileCount = -1;  // -1: the log counts its entries
    std::string path;        // empty: the log names its file in the log folder
    bool showSummary = false;
    std::optional<int32_t> language;  // the job's language when unset
};

class Job {
public:
    // items: item 0 the program, item 1 the command word, then its arguments.
    explicit Job(std::span<const std::string> items);
    ~Job();
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    std::span<const std::string> Items() const { return items_; }
    std::string_view Word() const;
    // The language of the user's texts (decided on the first call of the process).
    static int32_t Language();

    // The shredding method of the job (0 until set): the checked method argument of the
    // command, or the method a handler chose (the preset one, for the trash).
    int32_t Method() const { return method_; }
    void SetMethod(int32_t method) { method_ = method; }

    // Guards the rest of the job against Ctrl-C and SIGTERM; once only.
    void GuardInterrupts(StopNotices notices);
    // The byte the engines watch: the guard's, or one of the job's own without a guard.
    volatile uint8_t* StopFlag();
    // Whether a signal stopped the job.
    static bool Interrupted() { return JobInterrupt::Caught(); }

    // Lets the handler open a log (the command keeps one).
    void AllowLog() { logAllowed_ = true; }
    bool WritesLog() const { return logAllowed_; }
    // Creates the job's log with the job's method; null when the command keeps none.
    // Opened once; a second call answers the same log.
    OperationLog* OpenLog(LogKind kind, const JobLogOptions& options = {});
    OperationLog* Log() const { return log_.get(); }
    // Closes the log without finishing it: nothing of the job was done, so it records nothing.
    void DropLog() { log_.reset(); }

    // Finishes the log (when there is one) and answers the job's exit code: code, or that
    // of a stopped job after an interrupt.
    int32_t Finish(int32_t code);

private:
    std::span<const std::string> items_;
    int32_t method_ = 0;
    volatile uint8_t ownStopFlag_ = 0;
    std::optional<JobInterrupt> interrupt_;
    bool logAllowed_ = false;
    std::unique_ptr<OperationLog> log_;
};

}  // namespace knr

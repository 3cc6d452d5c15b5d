// Running a console shred job: the log and the progress object, one engine call per target,
// the exit code, and the orderly stop on an interrupt.
#include "shred/command_shred_job.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "foundation/text_service.h"
#include "log/operation_log.h"
#include "platform/interrupt_signal.h"
#include "platform/paths.h"
#include "shred/callback_dialog.h"
#include "shred/shred_failure.h"
#include "shred/shred_engine_binding.h"
#include "shred/shred_job_scope.h"
#include "knr/abi/shredding.h"

namespace knr {
namespace {

// The callback target the engine receives: forwards to the progress object (none for "/ss"),
// notes whether the engine reported the target itself, and, once an interrupt was caught,
// raises the abort flag as soon as a file is finished, so the engine stops between files and
// no file is left half done.
class StopBetweenFiles : public ShredCallbackTarget {
public:
    StopBetweenFiles(ShredCallbackTarget* inner, volatile uint8_t* abortFlag) : inner_(inner), abortFlag_(abortFlag) {}

    // The next engine call is for path.
    void StartTarget(std::string_view path) {
        target_ = platform::WithoutTrailingSlashes(std::string(path));
        targetReported_ = false;
    }
    // Whether the engine reported a result for the target's own path during its call.
    bool TargetReported() const { return targetReported_; }

    void SetCurrentPercent(int32_t percent) override {
        if (inner_ != nullptr) inner_->SetCurrentPercent(percent);
    }
    void AttachPauseEvent(platform::Event** pauseEvent) override {
        if (inner_ != nullptr) inner_->AttachPauseEvent(pauseEvent);
    }
    void RecordStats(uint64_t byteCount, int32_t counterA, int32_t counterB, int32_t counterC) override {
        if (inner_ != nullptr) inner_->RecordStats(byteCount, counterA, counterB, counterC);
    }
    void RecordEntryFigures(int32_t percent, uint64_t bytes, int32_t passesDone, int32_t passesPlanned,
                            bool verified) override {
        if (inner_ != nullptr) inner_->RecordEntryFigures(percent, bytes, passesDone, passesPlanned, verified);
    }
    int32_t StepTotal() override {
        const int32_t done = inner_ != nullptr ? inner_->StepTotal() : -1;
        if (platform::InterruptGuard::CaughtCount() > 0) *abortFlag_ = 1;
        return done;
    }
    void AddLogEntry(std::string_view path, int32_t result, uint32_t systemError) override {
        if (platform::WithoutTrailingSlashes(std::string(path)) == target_) targetReported_ = true;
        if (inner_ != nullptr) inner_->AddLogEntry(path, result, systemError);
    }
    bool HasLog() const override { return inner_ != nullptr && inner_->HasLog(); }
    int32_t LogFileCount() const override { return inner_ != nullptr ? inner_->LogFileCount() : 0; }
    void SetLogFileCount(int32_t fileCount) override {
        if (inner_ != nullptr) inner_->SetLogFileCount(fileCount);
    }
    void AddLogRow(int32_t result, std::string_view source, std::string_view destination,
                   uint32_t systemError) override {
        if (inner_ != nullptr) inner_->AddLogRow(result, source, destination, systemError);
    }

private:
    ShredCallbackTarget* inner_;
    volatile uint8_t* abortFlag_;
    std::string target_;
    bool targetReported_ = false;
};

bool Interrupted() { return platform::InterruptGuard::CaughtCount() > 0; }

int32_t CallEngine(const CommandShredJob& job, ShredCallbackTarget* target, const std::string& path,
                   volatile uint8_t* abortFlag) {
    if (job.byDate) return KNRShredFileByDate(job.algorithm, target, path, job.date, abortFlag, 0);
    return KNRShredFile(job.algorithm, target, path, abortFlag, job.flags);
}

// A target result the job states itself: a log row (when there is a log) and the sentence on
// standard error.
void AddJobRow(OperationLog* log, const std::string& path, int32_t result) {
    if (log != nullptr) log->AddEntry(result, path, "", 0, nullptr, 0);
    ReportShredFailure(path, result, 0);
}

// Shreds the targets in order. After an interrupt, every target not reached is reported as
// not started (it is untouched), and the target in work, when the engine left it unfinished
// without a row of its own, as aborted.
void ShredTargets(CommandShredJob& job, OperationLog* log, StopBetweenFiles& target, volatile uint8_t* abortFlag) {
    for (const std::string& path : job.targets) {
        if (Interrupted()) {
            AddJobRow(log, path, kShredNotStarted);
            continue;
        }
        target.StartTarget(path);
        job.lastResult = CallEngine(job, &target, path, abortFlag);
        if (job.lastResult != kKnrShredOk) {
            job.anyFailed = true;
            job.lastFailure = job.lastResult;
        }
        const bool unfinished = Interrupted() && job.lastResult == kKnrShredAborted && !target.TargetReported();
        if (unfinished) {
            AddJobRow(log, path, job.lastResult);
        } else if (job.targetOnly && log != nullptr) {
            log->AddEntry(job.lastResult, path, "", 0, nullptr, 0);
        }
    }
}

// 0 when every target was shredded, else the last failure's code; a failure of code 0 (the
// engine could not be loaded, nothing was shredded) would read as success and exits 1.
int32_t ExitCodeOf(const CommandShredJob& job) {
    if (!job.anyFailed) return 0;
    return job.lastFailure == 0 ? kEngineUnusableExitCode : job.lastFailure;
}

}  // namespace

int32_t RunCommandShredJob(CommandShredJob& job) {
    TextService& texts = TextService::Instance();
    volatile uint8_t abortFlag = 0;
    const platform::InterruptGuard guard(&abortFlag, "\n" + texts.Text("cmd_interrupt_finish_file") + "\n",
                                         "\n" + texts.Text("cmd_interrupt_stop_now") + "\n");
    std::unique_ptr<OperationLog> log;
    std::optional<CKNRTKelnorCallBackDialog> progress;
    if (job.logged) {
        log = std::make_unique<OperationLog>(LogKind::ShredFiles, job.logFileCount, texts.CurrentLanguage(),
                                             job.algorithm, false, job.logPath);
        progress.emplace(false, texts.CurrentLanguage());
        if (!job.targetOnly) progress->AttachLog(log.get());
        // The log file the user named cannot be written (the log said why): nothing is
        // shredded without the record that was asked for.
        if (!job.logPath.empty() && !log->LogPath().empty() && !log->WritesReport()) {
            std::fprintf(stderr, "%s\n", texts.Text("log_not_written_nothing_shredded").c_str());
            return -1;
        }
    }
    StopBetweenFiles target(progress ? &*progress : nullptr, &abortFlag);
    {
        // The engine learns every target first: a file whose names are spread over several
        // targets is then shredded once, instead of being skipped for its other names.
        const ShredJobScope scope(job.targets);
        ShredTargets(job, log.get(), target, &abortFlag);
    }
    const int caught = platform::InterruptGuard::CaughtSignal();
    const int32_t code = caught != 0 ? kInterruptedExitBase + caught : ExitCodeOf(job);
    if (log) log->Finish();
    log.reset();
    progress.reset();
    return code;
}

}  // namespace knr

// Running a console shred job: the log and the progress object, one engine call per target,
// the exit code, and the orderly stop on an interrupt.
#include "shred/command_shred_job.h"

#include <memory>
#include <string_view>

#include "foundation/text_service.h"
#include "job/job.h"
#include "job/message_line.h"
#include "log/operation_log.h"
#include "shred/callback_dialog.h"
#include "shred/hidden_progress.h"
#include "shred/shred_failure.h"
#include "shred/shred_engine_binding.h"
#include "shred/shred_job_scope.h"
#include "shred/stop_between_files.h"
#include "knr/abi/shredding.h"

namespace knr {
namespace {

int32_t CallEngine(const CommandShredJob& request, int32_t algorithm, ShredCallbackTarget* target,
                   const std::string& path, volatile uint8_t* abortFlag) {
    if (request.byDate) return KNRShredFileByDate(algorithm, target, path, request.date, abortFlag, 0);
    return KNRShredFile(algorithm, target, path, abortFlag, request.flags);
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
void ShredTargets(CommandShredJob& request, Job& job, StopBetweenFiles& target) {
    OperationLog* log = job.Log();
    for (const std::string& path : request.targets) {
        if (Job::Interrupted()) {
            AddJobRow(log, path, kShredNotStarted);
            continue;
        }
        target.StartTarget(path);
        request.lastResult = CallEngine(request, job.Method(), &target, path, job.StopFlag());
        if (request.lastResult != kKnrShredOk) {
            request.anyFailed = true;
            request.lastFailure = request.lastResult;
        }
        const bool unfinished =
            Job::Interrupted() && request.lastResult == kKnrShredAborted && !target.TargetReported();
        if (unfinished) {
            AddJobRow(log, path, request.lastResult);
        } else if (request.targetOnly && log != nullptr) {
            log->AddEntry(request.lastResult, path, "", 0, nullptr, 0);
        }
    }
}

// The log of the job, when the command keeps one; false when the log file the user named
// cannot be written (the log said why): nothing is shredded without the record asked for.
bool OpenJobLog(const CommandShredJob& request, Job& job) {
    const OperationLog* log =
        job.OpenLog(LogKind::ShredFiles, {.fileCount = request.logFileCount, .path = request.logPath});
    if (log == nullptr || request.logPath.empty() || log->LogPath().empty() || log->WritesReport()) return true;
    PrintErrorLine(TextService::Instance().Text("log_not_written_nothing_shredded"));
    job.DropLog();
    return false;
}

// 0 when every target was shredded, else the last failure's code; a failure of code 0 (the
// engine could not be loaded, nothing was shredded) would read as success and exits 1.
int32_t ExitCodeOf(const CommandShredJob& request) {
    if (!request.anyFailed) return 0;
    return request.lastFailure == 0 ? kEngineUnusableExitCode : request.lastFailure;
}

}  // namespace

int32_t RunCommandShredJob(CommandShredJob& request, Job& job) {
    if (!OpenJobLog(request, job)) return -1;
    std::unique_ptr<CKNRTKelnorCallBackDialog> progress;
    if (job.Log() != nullptr) progress = HiddenProgress(job, !request.targetOnly);
    StopBetweenFiles target(progress.get(), job.StopFlag());
    {
        // The engine learns every target first: a file whose names are spread over several
        // targets is then shredded once, instead of being skipped for its other names.
        const ShredJobScope scope(request.targets);
        ShredTargets(request, job, target);
    }
    return ExitCodeOf(request);
}

}  // namespace knr

// "/stfs" and "/stifs": counting, the log, and the jobs in the order of the arguments.
#include "job/job.h"
#include "job/job_options.h"
#include "text/strings.h"
#include "log/operation_log.h"
#include "recycle/recycle_commands.h"
#include "recycle/system_files_job.h"
#include "shred/hidden_progress.h"

namespace knr {
namespace {

// The log's total: the count of the last "/stfs" and of the last "/stifs" (the extra words
// without the slash run their job but add nothing to the total).
int32_t CountTotal(std::span<const std::string> args, int32_t language) {
    const CKNRShredSystemThread counter(nullptr, language);
    int32_t tempCount = 0;
    int32_t internetCount = 0;
    for (const std::string& arg : args) {
        if (IEquals(arg, "/stfs")) tempCount = counter.CountTempFiles();
        if (IEquals(arg, "/stifs")) internetCount = counter.CountInternetFiles();
    }
    return tempCount + internetCount;
}

}  // namespace

int32_t RunSystemFilesCommand(Job& job) {
    const std::span<const std::string> args = job.Items();
    const int32_t language = Job::Language();
    if (!HasLogLevel(args.subspan(3), "nolog")) {
        job.OpenLog(LogKind::ShredFiles, {.fileCount = CountTotal(args, language)});
    }
    const auto progress = HiddenProgress(job);
    CKNRShredSystemThread systemFiles(progress.get(), language, job.StopFlag());
    // The command word is item 1 and runs its job like every later item.
    for (const std::string& arg : args) {
        if (Job::Interrupted()) break;
        if (IEquals(arg, "/stfs") || IEquals(arg, "stfs")) systemFiles.ShredTempFiles(job.Method());
        if (IEquals(arg, "/stifs") || IEquals(arg, "stifs")) systemFiles.ShredInternetFiles(job.Method());
    }
    return -1;
}

}  // namespace knr

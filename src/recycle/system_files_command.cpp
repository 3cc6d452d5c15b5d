// "/stfs" and "/stifs": counting, the log, and the jobs in the order of the arguments.
#include <memory>

#include "text/strings.h"
#include "foundation/text_service.h"
#include "log/operation_log.h"
#include "platform/interrupt_signal.h"
#include "recycle/recycle_commands.h"
#include "recycle/system_files_job.h"
#include "shred/callback_dialog.h"
#include "shred/command_shred_job.h"

namespace knr {
namespace {

constexpr std::string_view kLogLevel = "/loglevel:";

bool WantsNoLog(std::span<const std::string> args) {
    for (size_t i = 3; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() > kLogLevel.size() && IStartsWith(arg, kLogLevel) &&
            IEquals(std::string_view(arg).substr(kLogLevel.size()), "nolog")) {
            return true;
        }
    }
    return false;
}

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

int32_t RunSystemFilesCommand(std::string_view word, std::span<const std::string> args) {
    (void)word;  // the command word is item 1 and runs its job like every later item
    if (args.size() < 3) return -1;
    const int32_t algorithm = ParseLeadingInt(args[2]);
    TextService& texts = TextService::Instance();
    const int32_t language = texts.CurrentLanguage();
    std::unique_ptr<OperationLog> log;
    if (!WantsNoLog(args)) {
        log = std::make_unique<OperationLog>(LogKind::ShredFiles, CountTotal(args, language), language, algorithm,
                                             false, "");
    }
    auto progress = std::make_unique<CKNRTKelnorCallBackDialog>(false, language);
    progress->AttachLog(log.get());
    auto job = std::make_unique<CKNRShredSystemThread>(progress.get(), language);
    {
        const platform::InterruptGuard guard(job->AbortFlag(), "\n" + texts.Text("cmd_interrupt_finish_file") + "\n",
                                             "\n" + texts.Text("cmd_interrupt_stop_now") + "\n");
        for (const std::string& arg : args) {
            if (platform::InterruptGuard::CaughtCount() > 0) break;
            if (IEquals(arg, "/stfs") || IEquals(arg, "stfs")) job->ShredTempFiles(algorithm);
            if (IEquals(arg, "/stifs") || IEquals(arg, "stifs")) job->ShredInternetFiles(algorithm);
        }
    }
    const int caught = platform::InterruptGuard::CaughtSignal();
    job.reset();
    progress.reset();
    if (log) log->Finish();
    return caught != 0 ? kInterruptedExitBase + caught : -1;
}

}  // namespace knr

// The shred commands of the console: their arguments read into a CommandShredJob, which
// then runs in the command's job (its method checked, its log and guard set up by the
// dispatcher).
#include <ctime>
#include <filesystem>
#include <system_error>

#include "app/checked_arguments.h"
#include "app/command_arguments.h"
#include "app/command_rows.h"
#include "job/job.h"
#include "text/strings.h"
#include "shred/command_shred_job.h"

namespace knr {
namespace {

std::string CurrentFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

void MakeAbsolute(std::vector<std::string>& targets) {
    const std::string folder = CurrentFolder();
    for (std::string& target : targets) target = AbsoluteTarget(target, folder);
}

}  // namespace

// "/ss" and "/ssl": item 2 the algorithm, then targets and options.
int32_t RunShredFiles(const CommandCall& call) {
    const ShredArguments scanned = ScanShredArguments(call.items.subspan(3));
    CommandShredJob request;
    request.flags = scanned.flags;
    request.targets = scanned.targets;
    MakeAbsolute(request.targets);
    request.logFileCount = -1;
    request.logPath = scanned.logPath;
    request.targetOnly = scanned.targetOnly;
    return RunCommandShredJob(request, *call.job);
}

// "/ssotd" (item 3 a date) and "/ssotnd" (item 3 a day count above 0); targets from item 4.
int32_t RunShredByDate(const CommandCall& call) {
    CommandShredJob request;
    request.byDate = true;
    if (IEquals(call.Word(), "/ssotnd")) {
        const std::optional<int32_t> days = CheckedDayCount(call, 3);
        if (!days) return kRefusedArgumentsExit;
        request.date = DateDaysBefore(static_cast<int64_t>(std::time(nullptr)), *days);
    } else {
        const std::optional<std::string> date = CheckedDate(call, 3);
        if (!date) return kRefusedArgumentsExit;
        request.date = *date;
    }
    request.targets = DateCommandTargets(call.items.subspan(4));
    MakeAbsolute(request.targets);
    request.logFileCount = 0;
    return RunCommandShredJob(request, *call.job);
}

}  // namespace knr

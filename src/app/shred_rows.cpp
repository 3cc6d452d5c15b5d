// The shred commands of the console: their arguments checked and read into a
// CommandShredJob, which then runs.
#include <ctime>
#include <filesystem>
#include <system_error>

#include "app/checked_arguments.h"
#include "app/command_arguments.h"
#include "app/command_rows.h"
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
    const std::optional<int32_t> method = CheckedMethod(call, 2);
    if (!method) return kRefusedArgumentsExit;
    const ShredArguments scanned = ScanShredArguments(call.items.subspan(3));
    CommandShredJob job;
    job.algorithm = *method;
    job.flags = scanned.flags;
    job.targets = scanned.targets;
    MakeAbsolute(job.targets);
    if (IEquals(call.Word(), "/ssl")) {
        job.logged = true;
        job.logFileCount = -1;
        job.logPath = scanned.logPath;
        job.targetOnly = scanned.targetOnly;
    }
    return RunCommandShredJob(job);
}

// "/ssotd" (item 3 a date) and "/ssotnd" (item 3 a day count above 0); targets from item 4.
int32_t RunShredByDate(const CommandCall& call) {
    const std::optional<int32_t> method = CheckedMethod(call, 2);
    if (!method) return kRefusedArgumentsExit;
    CommandShredJob job;
    job.byDate = true;
    if (IEquals(call.Word(), "/ssotnd")) {
        const std::optional<int32_t> days = CheckedDayCount(call, 3);
        if (!days) return kRefusedArgumentsExit;
        job.date = DateDaysBefore(static_cast<int64_t>(std::time(nullptr)), *days);
    } else {
        const std::optional<std::string> date = CheckedDate(call, 3);
        if (!date) return kRefusedArgumentsExit;
        job.date = *date;
    }
    job.algorithm = *method;
    job.targets = DateCommandTargets(call.items.subspan(4));
    MakeAbsolute(job.targets);
    job.logged = true;
    job.logFileCount = 0;
    return RunCommandShredJob(job);
}

}  // namespace knr

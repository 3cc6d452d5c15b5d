// The shred commands of the console: their arguments read into a CommandShredJob, which
// then runs.
#include <ctime>
#include <filesystem>
#include <system_error>

#include "app/command_arguments.h"
#include "app/command_rows.h"
#include "foundation/strings.h"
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
    CommandShredJob job;
    job.algorithm = ParseLeadingInt(call.items[2]);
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
    CommandShredJob job;
    job.byDate = true;
    if (IEquals(call.Word(), "/ssotnd")) {
        const int32_t days = ParseLeadingInt(call.items[3]);
        if (days <= 0) return -1;
        job.date = DateDaysBefore(static_cast<int64_t>(std::time(nullptr)), days);
    } else {
        job.date = call.items[3];
    }
    job.algorithm = ParseLeadingInt(call.items[2]);
    job.targets = DateCommandTargets(call.items.subspan(4));
    MakeAbsolute(job.targets);
    job.logged = true;
    job.logFileCount = 0;
    return RunCommandShredJob(job);
}

}  // namespace knr

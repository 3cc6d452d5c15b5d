// "/rs": the trash dialog's job without any window: every item of the trash, the preset
// method, the engine's progress on the terminal and an operation log of the trash. Never
// touches a display, so it runs over ssh and from cron. An empty trash ends at once.
#include "foundation/text_service.h"
#include "job/job.h"
#include "log/operation_log.h"
#include "platform/drive_table.h"
#include "recycle/recycle_bin_contents.h"
#include "recycle/recycle_bin_job.h"
#include "recycle/recycle_commands.h"
#include "recycle/trash_shred.h"
#include "shred/hidden_progress.h"
#include "shred/shred_engine_binding.h"
#include "shred/shred_failure.h"
#include "knr/abi/shredding.h"

namespace knr {

int32_t RunRecycleSilentCommand(Job& job) {
    RecycleBinContents contents = RecycleBinContents::Load(platform::DriveTable::Load());
    if (contents.RowCount() == 0) {
        for (const std::string& folder : contents.RefusedFolders())
            ReportShredFailure(folder, kKnrShredAccessDenied, 0);
        return -1;
    }
    const int32_t preset = ReadShredAlgorithm().algorithm;
    job.SetMethod(ChosenAlgorithm(DefaultMethodChoice(preset), preset));
    job.OpenLog(LogKind::RecycleBin, {.fileCount = contents.MarkedFiles()});
    const auto progress = HiddenProgress(job);
    RunRecycleBinJob(contents, job.Method(), progress.get(), job.StopFlag());
    return -1;
}

}  // namespace knr

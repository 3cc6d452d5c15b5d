// "/rs": the trash dialog's job without any window: every item of the trash, the preset
// method, the engine's progress on the terminal and an operation log of the trash. Never
// touches a display, so it runs over ssh and from cron. An empty trash ends at once.
#include <memory>

#include "foundation/text_service.h"
#include "log/operation_log.h"
#include "platform/drive_table.h"
#include "platform/interrupt_signal.h"
#include "recycle/recycle_bin_contents.h"
#include "recycle/recycle_bin_job.h"
#include "recycle/recycle_commands.h"
#include "recycle/trash_shred.h"
#include "shred/callback_dialog.h"
#include "shred/command_shred_job.h"
#include "shred/shred_engine_binding.h"
#include "shred/shred_failure.h"
#include "knr/abi/shredding.h"

namespace knr {

int32_t RunRecycleSilentCommand() {
    RecycleBinContents contents = RecycleBinContents::Load(platform::DriveTable::Load());
    if (contents.RowCount() == 0) {
        for (const std::string& folder : contents.RefusedFolders()) ReportShredFailure(folder, kKnrShredAccessDenied, 0);
        return -1;
    }
    const int32_t preset = ReadShredAlgorithm().algorithm;
    const int32_t algorithm = ChosenAlgorithm(DefaultMethodChoice(preset), preset);
    TextService& texts = TextService::Instance();
    const int32_t language = texts.CurrentLanguage();
    volatile uint8_t abortFlag = 0;
    const platform::InterruptGuard guard(&abortFlag, "\n" + texts.Text("cmd_interrupt_finish_file") + "\n",
                                         "\n" + texts.Text("cmd_interrupt_stop_now") + "\n");
    OperationLog log(LogKind::RecycleBin, contents.MarkedFiles(), language, algorithm, false, "");
    {
        CKNRTKelnorCallBackDialog progress(false, language);
        progress.AttachLog(&log);
        RunRecycleBinJob(contents, algorithm, &progress, &abortFlag);
    }
    log.Finish();
    const int caught = platform::InterruptGuard::CaughtSignal();
    return caught != 0 ? kInterruptedExitBase + caught : -1;
}

}  // namespace knr

// The dialog road's job.
#include "disk/disk_dialog_job.h"

#include <string>
#include <thread>
#include <vector>

#include "disk/disk_progress.h"
#include "disk/disk_progress_window.h"
#include "disk/disk_shred_thread.h"
#include "disk/disk_wipe_dialog.h"
#include "disk/interrupt_abort.h"
#include "foundation/format_text.h"
#include "foundation/text_service.h"
#include "foundation/wait_window.h"
#include "log/operation_log.h"
#include "platform/named_objects.h"

namespace knr::disk {
namespace {

// Runs the workers with the progress window until the model lets the window close, then
// waits for the workers to return. Ctrl-C or SIGTERM meanwhile stops the engine as the abort
// button does; the workers then report, the window closes and the log tells what was done.
void RunWithProgress(CKNRDiskShred& dialog, const DiskJobChoice& choice, DiskProgressWindow& window,
                     OperationLog& log) {
    const int32_t language = dialog.LanguageIndex();
    CKNRDiskProgress progress(choice.freeSpace, choice.slack, choice.fileTable, &log, language, window);
    progress.SetAlgorithm(choice.algorithm);
    const platform::EventHandle pause = platform::CreateNamedEvent(kKnrDiskPauseEventName, true, true);
    pause->Set();
    volatile uint8_t abortFlag = 0;
    progress.SetPauseEvent(pause);
    progress.SetAbortFlag(&abortFlag);
    std::string drivesText;
    for (const char letter : choice.letters) {
        drivesText = FormatText("%s %c:", drivesText, letter);
        progress.AddThread();
    }
    progress.SetDrivesText(drivesText);
    progress.AllocateThreadPacks();
    window.Bind(progress);

    DiskShredThreadData common;
    common.algorithm = choice.algorithm;
    common.freeSpace = choice.freeSpace;
    common.slack = choice.slack;
    common.fileTable = choice.fileTable;
    common.languageIndex = language;
    common.owner = dialog.WindowHandle();
    const InterruptAbort stopOnInterrupt;
    std::vector<std::thread> workers = StartDiskWorkers(drivesText, common);
    dialog.RegisterProgress(&progress);
    window.RunModal();
    for (std::thread& worker : workers) worker.join();
    dialog.RegisterProgress(nullptr);
}

}  // namespace

void RunDiskDialogJob(CKNRDiskShred& dialog, const DiskJobChoice& choice, DiskProgressWindow& window) {
    const int32_t language = dialog.LanguageIndex();
    TextService& texts = TextService::Instance();
    dialog.View().HideDialog();
    ShowWaitWindow(texts.TextIn(language, "shred_dialog_shred_free_space_wait_text"),
                   texts.TextIn(language, "shred_dialog_shred_free_space_wait_title"), language);
    OperationLog log(LogKind::DiskWipe, 0, language, choice.algorithm, true, "");
    RunWithProgress(dialog, choice, window, log);
    log.Finish();
    dialog.View().EndDialog(true);
}

}  // namespace knr::disk

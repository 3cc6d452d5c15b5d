// "/ras", "/rasl", "/rasp": every drive's trash folder, shredded or printed.
#include <cstdio>
#include <memory>

#include "foundation/strings.h"
#include "foundation/text_service.h"
#include "log/operation_log.h"
#include "platform/drive_table.h"
#include "platform/interrupt_signal.h"
#include "recycle/recycle_commands.h"
#include "recycle/trash_folders.h"
#include "recycle/trash_shred.h"
#include "shred/callback_dialog.h"
#include "shred/command_shred_job.h"

namespace knr {
namespace {

void PrintDriveFolders(const platform::DriveTable& table) {
    for (const platform::Drive& drive : table.Drives()) {
        std::printf("Recycle bin for drive %c is located %s\n", drive.letter,
                    FindRecycleFolder(table, drive.letter).c_str());
    }
    std::fflush(stdout);
}

// Every drive's trash folders in letter order, then the home trash when no lettered drive
// holds it.
void ShredDriveFolders(const platform::DriveTable& table, int32_t algorithm, ShredCallbackTarget* progress,
                       volatile uint8_t* abortFlag) {
    for (const platform::Drive& drive : table.Drives()) {
        for (const TrashFolder& folder : TrashFoldersOfDrive(table, drive.letter)) {
            ShredTrashContents(folder, algorithm, progress, abortFlag);
        }
    }
    for (const TrashFolder& folder : UserTrashFolders(table)) {
        if (folder.driveLetter == 0) ShredTrashContents(folder, algorithm, progress, abortFlag);
    }
}

}  // namespace

int32_t RunRecycleFolderCommand(std::string_view word, std::span<const std::string> args) {
    if (args.size() < 3) return -1;
    const int32_t algorithm = ParseLeadingInt(args[2]);
    const platform::DriveTable table = platform::DriveTable::Load();
    if (IEquals(word, "/rasp")) {
        PrintDriveFolders(table);
        return -1;
    }
    TextService& texts = TextService::Instance();
    const int32_t language = texts.CurrentLanguage();
    volatile uint8_t abortFlag = 0;
    const platform::InterruptGuard guard(&abortFlag, "\n" + texts.Text("cmd_interrupt_finish_file") + "\n",
                                         "\n" + texts.Text("cmd_interrupt_stop_now") + "\n");
    std::unique_ptr<OperationLog> log;
    std::unique_ptr<CKNRTKelnorCallBackDialog> progress;
    if (IEquals(word, "/rasl")) {
        log = std::make_unique<OperationLog>(LogKind::RecycleBin, -1, language, algorithm, false, "");
        progress = std::make_unique<CKNRTKelnorCallBackDialog>(false, language);
        progress->AttachLog(log.get());
    }
    ShredDriveFolders(table, algorithm, progress.get(), &abortFlag);
    progress.reset();
    if (log) log->Finish();
    const int caught = platform::InterruptGuard::CaughtSignal();
    return caught != 0 ? kInterruptedExitBase + caught : -1;
}

}  // namespace knr

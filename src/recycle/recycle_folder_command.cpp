// "/ras", "/rasl", "/rasp": every drive's trash folder, shredded or printed.
#include <cstdio>
#include <memory>
#include <vector>

#include "text/strings.h"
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

// One line per trash folder, and one with an empty folder for a drive that has none; the
// folders that no lettered drive holds are shown with "?" for the letter.
void PrintDriveFolders(const std::vector<DriveTrash>& trash) {
    for (const DriveTrash& drive : trash) {
        const char letter = drive.letter != 0 ? drive.letter : '?';
        if (drive.folders.empty()) std::printf("Recycle bin for drive %c is located %s\n", letter, "");
        for (const TrashFolder& folder : drive.folders) {
            std::printf("Recycle bin for drive %c is located %s\n", letter, folder.path.c_str());
        }
    }
    std::fflush(stdout);
}

// The same folders that "/rasp" lists, in the same order.
void ShredDriveFolders(const std::vector<DriveTrash>& trash, int32_t algorithm, ShredCallbackTarget* progress,
                       volatile uint8_t* abortFlag) {
    for (const DriveTrash& drive : trash) {
        for (const TrashFolder& folder : drive.folders) ShredTrashContents(folder, algorithm, progress, abortFlag);
    }
}

}  // namespace

int32_t RunRecycleFolderCommand(std::string_view word, std::span<const std::string> args) {
    if (args.size() < 3) return -1;
    const int32_t algorithm = ParseLeadingInt(args[2]);
    const std::vector<DriveTrash> trash = TrashByDrive(platform::DriveTable::Load());
    if (IEquals(word, "/rasp")) {
        PrintDriveFolders(trash);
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
    ShredDriveFolders(trash, algorithm, progress.get(), &abortFlag);
    progress.reset();
    if (log) log->Finish();
    const int caught = platform::InterruptGuard::CaughtSignal();
    return caught != 0 ? kInterruptedExitBase + caught : -1;
}

}  // namespace knr

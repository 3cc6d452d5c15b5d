// "/ras", "/rasl", "/rasp": every drive's trash folder, shredded or printed.
#include <cstdio>
#include <memory>
#include <vector>

#include "job/job.h"
#include "text/strings.h"
#include "log/operation_log.h"
#include "platform/drive_table.h"
#include "recycle/recycle_commands.h"
#include "recycle/trash_folders.h"
#include "recycle/trash_shred.h"
#include "shred/hidden_progress.h"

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

int32_t RunRecycleFolderCommand(Job& job) {
    const std::vector<DriveTrash> trash = TrashByDrive(platform::DriveTable::Load());
    if (IEquals(job.Word(), "/rasp")) {
        PrintDriveFolders(trash);
        return -1;
    }
    // Only "/rasl" keeps a log, and only with a log is there a progress object.
    std::unique_ptr<CKNRTKelnorCallBackDialog> progress;
    if (job.OpenLog(LogKind::RecycleBin) != nullptr) progress = HiddenProgress(job);
    ShredDriveFolders(trash, job.Method(), progress.get(), job.StopFlag());
    return -1;
}

}  // namespace knr

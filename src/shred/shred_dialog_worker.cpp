// The shred dialog's job: the log, the engine call per listed path, the window's end.
#include "shred/shred_dialog_worker.h"

#include <climits>
#include <memory>
#include <thread>

#include "job/interrupt_relay.h"
#include "job/job.h"
#include "log/operation_log.h"
#include "platform/drive_table.h"
#include "platform/entry_details.h"
#include "recycle/previous_versions.h"
#include "shred/callback_dialog.h"
#include "shred/path_walk.h"
#include "shred/progress_window.h"
#include "shred/shred_engine_binding.h"
#include "shred/shred_job_scope.h"
#include "shred/stop_between_files.h"

namespace knr {
namespace {

// The window applies the total once it exists; until then SetTotal answers -1.
void SetTotalOnceTheWindowExists(ShredThreadData& data) {
    if (data.window == nullptr) {
        data.progress->SetTotal(data.fileTotal);
        return;
    }
    while (data.progress->SetTotal(data.fileTotal) == -1) std::this_thread::yield();
}

// The drive of a path goes on the list of the previous-versions step, unless the step was
// turned off meanwhile or the path lies on a network drive.
void NoteDrive(PreviousVersionsList* previousVersions, const platform::DriveTable& drives, const std::string& path) {
    if (previousVersions == nullptr || ReadLeavePV()) return;
    const platform::Drive* drive = drives.DriveOf(path);
    if (drive != nullptr && drive->type != platform::DriveType::Remote) previousVersions->AddDrive(drive->letter);
}

// A row whose path is gone by now (shredded with a folder above it, or removed meanwhile)
// is skipped without a log entry. Ctrl-C ends the job after the file in work, SIGTERM (or a
// second Ctrl-C) after the engine's current block; the rows not reached stay untouched.
void ShredListedPaths(const ShredThreadData& data, PreviousVersionsList* previousVersions) {
    const platform::DriveTable drives =
        previousVersions != nullptr ? platform::DriveTable::Load() : platform::DriveTable();
    // The engine learns every row first: a file with several names spread over the rows is
    // shredded once instead of being kept for its other names.
    const ShredJobScope scope(data.paths);
    volatile uint8_t stop = 0;
    StopBetweenFiles target(data.progress, &stop);
    const InterruptRelay stopNow(InterruptRelay::When::StopNow, [&stop] { stop = 1; });
    for (const std::string& path : data.paths) {
        if (Job::Interrupted()) break;
        NoteDrive(previousVersions, drives, path);
        if (!platform::DetailsOf(path).Exists()) continue;
        target.StartTarget(path);
        KNRShredFile(data.algorithm, &target, path, &stop, 0);
    }
}

}  // namespace

int32_t CountListedFiles(const std::vector<std::string>& paths) {
    int64_t total = 0;
    for (const std::string& path : paths) total += CountFiles(path);
    return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

void ShredDialogWorker(ShredThreadData& data) {
    {
        OperationLog log(LogKind::ShredFiles, data.fileTotal, data.languageIndex, data.algorithm, true, "");
        data.logPath = log.LogPath();
        SetTotalOnceTheWindowExists(data);
        data.progress->AttachLog(&log);
        // Snapshots may still hold what is shredded: their drives are noted for the offer
        // to remove them at the end, unless the user turned that offer off.
        std::unique_ptr<PreviousVersionsList> previousVersions;
        if (!ReadLeavePV()) previousVersions = std::make_unique<PreviousVersionsList>(*data.progress);
        ShredListedPaths(data, previousVersions.get());
        if (data.window != nullptr) data.window->PostHide();
        if (previousVersions != nullptr && !ReadLeavePV() && !Job::Interrupted()) OfferRemoval(*previousVersions, data.algorithm, &log);
        previousVersions.reset();
        // Shows the summary (on the main thread) and waits until it is closed.
        log.Finish();
        data.progress->AttachLog(nullptr);
    }
    if (data.window != nullptr) data.window->PostClose();
}

}  // namespace knr

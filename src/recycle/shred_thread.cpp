// The trash dialog's worker and the OK handler's part that runs it.
#include "recycle/shred_thread.h"

#include <chrono>
#include <memory>
#include <utility>

#include "job/interrupt_relay.h"
#include "job/job.h"
#include "log/operation_log.h"
#include "platform/drive_table.h"
#include "recycle/previous_versions.h"
#include "recycle/trash_folders.h"
#include "shred/callback_dialog.h"
#include "shred/progress_window.h"

namespace knr {
namespace {

constexpr std::chrono::milliseconds kAbortButtonPoll{50};
// The progress window comes up right after the worker starts; should it never, the job
// goes on without the abort button rather than waiting for ever.
constexpr int kAbortButtonPolls = 600;

// The files the progress window counts: the marked items' files and their records, which
// are shredded after them.
int32_t ProgressTotal(RecycleBinContents& contents) {
    int32_t total = contents.MarkedFiles();
    for (size_t row = 0; row < contents.RowCount(); ++row) {
        if (contents.Marked(row) && !contents.Item(row).infoPath.empty()) ++total;
    }
    return total;
}

// The drives of the marked items, for the previous-versions step: a drive of the network
// (or a trash on no lettered drive) adds no letter.
void AddDrivesOfMarkedItems(const RecycleBinContents& contents, PreviousVersionsList& versions) {
    const platform::DriveTable table = platform::DriveTable::Load();
    for (size_t row = 0; row < contents.RowCount(); ++row) {
        if (!contents.Marked(row)) continue;
        const char letter = DriveLetterOf(table, contents.Item(row).physicalPath);
        const platform::Drive* drive = letter != 0 ? table.Find(letter) : nullptr;
        if (drive != nullptr && drive->type != platform::DriveType::Remote) versions.AddDrive(letter);
    }
}

}  // namespace

CKNRShredThread::CKNRShredThread(ShredThreadJob job) : job_(std::move(job)) {}

CKNRShredThread::~CKNRShredThread() {
    if (thread_.joinable()) thread_.join();
}

void CKNRShredThread::Start() {
    thread_ = std::thread([this] {
        InitInstance();
        ExitInstance();
    });
}

void CKNRShredThread::AttachAbortButton() {
    for (int poll = 0; poll < kAbortButtonPolls; ++poll) {
        if (job_.progress->AttachAbortFlag(job_.abortFlag)) return;
        std::this_thread::sleep_for(kAbortButtonPoll);
    }
}

// The dialog's job is interactive: it ends with the offer to remove the previous versions of
// what it shredded, unless "LeavePV" turns that off; then the progress window closes.
void CKNRShredThread::InitInstance() {
    job_.progress->AttachLog(job_.log);
    if (job_.window != nullptr) AttachAbortButton();
    std::unique_ptr<PreviousVersionsList> versions;
    if (!ReadLeavePV()) versions = std::make_unique<PreviousVersionsList>(*job_.progress);
    outcome_ = RunRecycleBinJob(job_.contents, job_.algorithm, job_.progress, job_.abortFlag);
    if (versions && !Job::Interrupted()) {
        AddDrivesOfMarkedItems(job_.contents, *versions);
        OfferRemoval(*versions, job_.algorithm, job_.log);
    }
    if (job_.window != nullptr) job_.window->PostClose();
}

void CKNRShredThread::ExitInstance() {
    if (job_.completion) job_.completion->Set();
}

RecycleBinJobOutcome RunRecycleBinDialogJob(RecycleBinContents contents, int32_t algorithm, int32_t languageIndex) {
    std::unique_ptr<ProgressWindow> window = CreateProgressWindow();
    CKNRTKelnorCallBackDialog progress(true, languageIndex, window.get());
    if (window) window->Bind(progress);
    progress.SetTotal(ProgressTotal(contents));
    const platform::EventHandle completion = platform::CreateNamedEvent(kBlockThreadEvent, true, false);
    completion->Reset();
    volatile uint8_t abortFlag = 0;
    const int32_t fileTotal = contents.MarkedFiles();
    OperationLog log(LogKind::RecycleBin, fileTotal, languageIndex, algorithm, true, "");
    RecycleBinJobOutcome outcome;
    {
        CKNRShredThread thread(ShredThreadJob{languageIndex, algorithm, &progress, window.get(), std::move(contents),
                                              fileTotal, &log, completion, &abortFlag});
        // SIGTERM (or a second Ctrl-C) stops the engine as the abort button does; a first
        // Ctrl-C lets the file in work finish.
        const InterruptRelay stopNow(InterruptRelay::When::StopNow, [&abortFlag] { abortFlag = 1; });
        thread.Start();
        if (window) window->RunModal();
        completion->Wait();
        outcome = thread.Outcome();
    }
    window.reset();
    log.Finish();
    return outcome;
}

}  // namespace knr

// The disk wipe progress: phase machine, counters, packs, pause and abort, log entries.
#include "disk/disk_progress.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "disk/drive_figures.h"
#include "disk/reserve_notice.h"
#include "foundation/format_text.h"
#include "foundation/text_service.h"
#include "knr/abi/disk_engine.h"
#include "log/operation_log.h"
#include "platform/message_sink.h"

namespace knr::disk {
namespace {

using View = DiskProgressView;

// The developer traces of the progress, on standard output.
template <typename... Args>
void Trace(const char* format, const Args&... args) {
    // Flushing after each trace makes the line appear at once even when standard output is
    // buffered.
    std::fputs(FormatText(format, args...).c_str(), stdout);
    std::fflush(stdout);
}

// Only spaces are stripped, so the drives text, which begins with its own space (" C: D:" for two
// drives), joins the label with exactly one blank.
std::string WithoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

// A total of zero or less gives an empty bar. Otherwise done is clamped to 0..total; a total up to
// the limit is used directly, and a larger one is scaled, e.g. 100000 of 200000 gives 100000 *
// 65535 / 200000 = 32767 of 65535; the product fits in 64 bits because done never exceeds total.
BarPosition ScaledBar(int64_t done, int64_t total) {
    if (total <= 0) return {0, 0};
    const int64_t clamped = std::clamp<int64_t>(done, 0, total);
    if (total <= kBarRangeLimit) return {static_cast<int32_t>(total), static_cast<int32_t>(clamped)};
    return {kBarRangeLimit, static_cast<int32_t>(clamped * kBarRangeLimit / total)};
}

CKNRDiskProgress::CKNRDiskProgress(bool freeSpace, bool slack, bool fileTable, OperationLog* log, int32_t languageIndex,
                                   DiskProgressView& view, ProgressClock& clock)
    : view_(view),
      log_(log),
      clock_(clock),
      free_(freeSpace),
      slack_(slack),
      fileTable_(fileTable),
      language_(languageIndex),
      mutex_(platform::CreateNamedMutex(kKnrDiskProgressMutexName)) {
    // Every message reaching the sink goes to WindowProc, and the sink always answers 0, consumed
    // or not.
    sink_ = std::make_unique<platform::MessageSink>([this](uint32_t message, uintptr_t w, intptr_t l) -> intptr_t {
        WindowProc(message, w, l);
        return 0;
    });
    // The order is lead, hours, minutes, seconds; FillTexts shows the lead alone until a first
    // estimate arrives.
    words_ = {Text("shred_dialog_shred_free_space_progress_est_time"),
              Text("shred_dialog_shred_free_space_progress_est_hours"),
              Text("shred_dialog_shred_free_space_progress_est_minutes"),
              Text("shred_dialog_shred_free_space_progress_est_seconds")};
}

// The sink is closed in the destructor body, while every member its callback uses is still alive.
CKNRDiskProgress::~CKNRDiskProgress() { sink_->Close(); }

std::string CKNRDiskProgress::Text(const char* key) const { return TextService::Instance().TextIn(language_, key); }

// Locked because Handle also increments threads_ when a thread-started message arrives.
void CKNRDiskProgress::AddThread() {
    std::lock_guard<std::recursive_mutex> guard(*mutex_);
    ++threads_;
}

void CKNRDiskProgress::AllocateThreadPacks() {
    std::lock_guard<std::recursive_mutex> guard(*mutex_);
    packs_.Allocate(threads_, clock_);
}

// The engine gets a null sink when no window exists, so no progress is sent to it then.
KnrMessageSink* CKNRDiskProgress::WindowHandle() { return view_.HasWindow() ? sink_->Handle() : nullptr; }

void CKNRDiskProgress::FillTexts() {
    view_.SetTitle(Text("progress_title"));
    view_.SetControlText(View::kOverallGroup, Text("shred_dialog_shred_free_space_progress_overall_group"));
    view_.SetControlText(
        View::kDrivesLine,
        WithoutTrailingBlanks(Text("shred_dialog_shred_free_space_progress_shred_free_space_on")) + drivesText_);
    // The algorithm's name is the catalog text "shred_algo_<n>", e.g. key shred_algo_2 for
    // algorithm 2.
    view_.SetControlText(View::kMethodLine,
                         Text("shred_dialog_shred_free_space_progress_shredding_algorithm") +
                             TextService::Instance().TextIn(language_, FormatText("shred_algo_%d", algorithm_)));
    view_.SetControlText(View::kOperationGroup, Text("shred_dialog_shred_free_space_progress_operation_group"));
    view_.SetControlText(View::kFreeSpaceLabel, Text("shred_dialog_shred_free_space_progress_shred_free_disk"));
    view_.SetControlText(View::kSlackLabel, Text("shred_dialog_shred_free_space_progress_shred_slack"));
    view_.SetControlText(View::kFileTableLabel, Text("shred_dialog_shred_free_space_progress_shred_file_table"));
    view_.SetControlText(View::kCurrentProgress, Text("shred_dialog_shred_free_space_progress_current_progress"));
    remainingText_ = words_.lead;
    view_.SetControlText(View::kRemainingTime, remainingText_);
    view_.SetControlText(View::kPause, Text("pause_operation"));
    view_.SetControlText(View::kAbort, Text("abort_operation"));
}

void CKNRDiskProgress::OnInitDialog() {
    FillTexts();
    // Rows that were not chosen get the not-chosen picture; the file-table label and picture are
    // hidden in every case.
    if (!free_) view_.SetRowPicture(View::kFreeSpacePicture, View::kPictureNotChosen);
    if (!slack_) view_.SetRowPicture(View::kSlackPicture, View::kPictureNotChosen);
    if (!fileTable_) view_.SetRowPicture(View::kFileTablePicture, View::kPictureNotChosen);
    view_.ShowControl(View::kFileTableLabel, false);
    view_.ShowControl(View::kFileTablePicture, false);
    {
        std::lock_guard<std::recursive_mutex> guard(*mutex_);
        // Covers a job that never called AllocateThreadPacks: packs are made for the threads
        // counted so far.
        if (!packs_.Allocated()) packs_.Allocate(threads_, clock_);
    }
    // Moves the phase from 0 to the first chosen row, or straight to closing when no row is
    // chosen.
    AdvancePhase();
}

void CKNRDiskProgress::StartRow(int32_t picture) {
    view_.SetRowPicture(picture, View::kPictureRunning);
    view_.ShowControl(View::kRemainingTime, false);
    // Clearing the packs keeps estimates of the previous phase from reaching the new row's
    // remaining time.
    packs_.Clear();
}

// From 0: free space chosen stops at 1; otherwise it jumps to 3, stops there if slack is chosen,
// else reaches 4 and posts close. From 1 the same path continues through 2 and 3, so phase 2 is
// never kept.
void CKNRDiskProgress::AdvancePhase() {
    ++phase_;
    if (phase_ == 1) {
        if (free_) {
            StartRow(View::kFreeSpacePicture);
            return;
        }
        phase_ = 3;
    } else if (phase_ == 2) {
        phase_ = 3;
    }
    if (phase_ == 3) {
        if (slack_) {
            StartRow(View::kSlackPicture);
            // The slack row's bar is a percent, range 100, starting empty.
            ShowBar({100, 0});
            return;
        }
        phase_ = 4;
    }
    // Only phase 4 reaches this close request, which matches OnClose honouring a close only after
    // phase 3.
    view_.PostClose();
}

void CKNRDiskProgress::ShowBar(const BarPosition& bar) {
    // Only changed parts reach the view; a new range also resends the value, since the range
    // change may move it.
    if (bar.maximum != bar_.maximum) view_.SetBarRange(bar.maximum);
    if (bar.value != bar_.value || bar.maximum != bar_.maximum) view_.SetBarValue(bar.value);
    bar_ = bar;
}

bool CKNRDiskProgress::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Decoding happens before locking, so messages that are not the disk wipe's return false
    // without taking the mutex.
    const DiskMessage decoded = DecodeDiskMessage(message, wParam, lParam);
    if (decoded.kind == DiskMessageKind::NotDisk) return false;
    std::lock_guard<std::recursive_mutex> guard(*mutex_);
    Handle(decoded);
    return true;
}

// Runs under the recursive mutex held by WindowProc, so handlers may call other locked methods on
// the same thread.
void CKNRDiskProgress::Handle(const DiskMessage& m) {
    switch (m.kind) {
        case DiskMessageKind::ThreadStarted:
            ++threads_;
            break;
        case DiskMessageKind::DiskTotalFiles:
            OnDiskTotalFiles(m);
            break;
        case DiskMessageKind::DiskCurrentFiles:
            OnDiskCurrentFiles(m);
            break;
        case DiskMessageKind::FileTableStarted:
            OnFileTableStarted();
            break;
        case DiskMessageKind::FileTableResult:
            OnFileTableResult(m.result);
            break;
        case DiskMessageKind::FileTableDone:
            OnFileTableResult(m.result);
            // A done message counts one more ready thread, as a plain result does, and also logs
            // the drive's file-table entry as step 3.
            AddLogEntry(m.result, "shredfreenames_operation", m.letter, 3, nullptr);
            break;
        case DiskMessageKind::FreeSpaceDone:
            OnFreeSpaceDone(m);
            break;
        case DiskMessageKind::FreeSpaceEstimate:
            // The estimate in seconds becomes the thread's remaining figure in its pack; the bar
            // is untouched.
            packs_.Register(m.threadId, static_cast<int32_t>(m.value), 0);
            break;
        case DiskMessageKind::FreeSpaceSpeed:
            // Remaining 0 registers nothing, so a speed report only redraws the estimate from
            // figures already registered.
            RefreshRemaining(0, m.threadId, static_cast<double>(m.value));
            break;
        case DiskMessageKind::SlackTotalFiles:
            OnSlackTotalFiles(m);
            break;
        case DiskMessageKind::SlackProgress:
            OnSlackProgress(m);
            break;
        case DiskMessageKind::SlackDone:
            OnSlackDone(m);
            break;
        case DiskMessageKind::ReserveRestored:
            if (log_ != nullptr) ReportRestoredReserve(m, *log_);
            break;
        case DiskMessageKind::NotDisk:
        case DiskMessageKind::Ignored:
            break;
    }
}

// Totals from every drive are summed, so the bar shows files done across all drives.
void CKNRDiskProgress::OnDiskTotalFiles(const DiskMessage& m) {
    diskTotalFiles_ += m.count;
    totalBytes_ += m.value;
    Trace("m_iDiskTotalAmountFiles %d\n", diskTotalFiles_);
    ShowBar(ScaledBar(diskCurrentFiles_, diskTotalFiles_));
}

void CKNRDiskProgress::OnDiskCurrentFiles(const DiskMessage& m) {
    diskCurrentFiles_ += m.count;
    Trace("m_iDiskCurrentFiles %d nUpper: %d\n", diskCurrentFiles_, bar_.maximum);
    ShowBar(ScaledBar(diskCurrentFiles_, diskTotalFiles_));
}

void CKNRDiskProgress::OnFileTableStarted() {
    view_.SetRowPicture(View::kFileTablePicture, View::kPictureRunning);
    view_.SetBarMarquee(true);
}

void CKNRDiskProgress::OnFileTableResult(int32_t result) {
    // Each result counts one ready thread; only when the count equals threads_ does the row turn
    // done, the marquee stop and the file bar return. With 2 threads the first result only counts.
    ++mftThreadsReady_;
    Trace("AddMFTResult: %d\n", result);
    Trace("m_iThreads %d == m_iMFTThreadsReady %d\n", threads_, mftThreadsReady_);
    if (threads_ != mftThreadsReady_) return;
    view_.SetRowPicture(View::kFileTablePicture, View::kPictureDone);
    view_.SetBarMarquee(false);
    ShowBar(ScaledBar(diskCurrentFiles_, diskTotalFiles_));
}

void CKNRDiskProgress::OnFreeSpaceDone(const DiskMessage& m) {
    ++freeThreadsReady_;
    // The phase advances once the last thread reports, but every drive's log entry is written,
    // after that advance.
    if (freeThreadsReady_ == threads_) {
        view_.SetRowPicture(View::kFreeSpacePicture, View::kPictureDone);
        AdvancePhase();
    }
    const LogEntryStats stats = DriveLogStats(m.letter);
    AddLogEntry(m.result, "shredfree_operation", m.letter, 1, &stats);
}

void CKNRDiskProgress::OnSlackTotalFiles(const DiskMessage& m) {
    packs_.Register(m.threadId, 0, m.count);
    // The sum over all threads is the denominator of the slack percent bar.
    slackTotal_ += m.count;
    Trace("m_iSlackTotalAmountFiles %d\n", slackTotal_);
}

void CKNRDiskProgress::OnSlackProgress(const DiskMessage& m) {
    slackDone_ += m.count;
    // Drawn only in the slack phase and with a known total, which avoids dividing by zero; 300 of
    // 1200 gives 25, and reports beyond the total are capped at 100. The 64-bit product keeps done
    // * 100 from overflowing.
    if (phase_ == 3 && slackTotal_ > 0)
        ShowBar({100, static_cast<int32_t>(std::min<int64_t>(100, int64_t{slackDone_} * 100 / slackTotal_))});
    ThreadPack* pack = packs_.Find(m.threadId);
    if (pack == nullptr) {
        Trace("Could not GetThreadPack for thread: %d\n", m.threadId);
        // A thread without a pack gets one now; if none can be made, this report reaches only the
        // bar.
        pack = packs_.Register(m.threadId, 0, 0);
        if (pack == nullptr) return;
    }
    pack->done += m.count;
    // The remaining time is refreshed only when SampleSpeed yields an average speed for this pack.
    if (const std::optional<double> average = SampleSpeed(*pack, clock_))
        RefreshRemaining(pack->remainingSeconds, m.threadId, *average);
}

void CKNRDiskProgress::OnSlackDone(const DiskMessage& m) {
    LogEntryStats stats;
    stats.driveLetter = m.letter;
    // The entry is logged before the thread is counted ready, so even the last drive is logged
    // before the phase advances.
    AddLogEntry(m.result, "shredfreeslack_operation", m.letter, 2, &stats);
    ++slackThreadsReady_;
    Trace("KNRSlack: %d\n", m.result);
    Trace("m_iThreads %d == m_iSlackThreadsReady %d\n", threads_, slackThreadsReady_);
    if (slackThreadsReady_ != threads_) return;
    view_.SetRowPicture(View::kSlackPicture, View::kPictureDone);
    AdvancePhase();
}

void CKNRDiskProgress::RefreshRemaining(int32_t remaining, uint32_t threadId, double speed) {
    // A nonzero remaining time is stored for the thread first, so the largest value below already
    // includes it.
    if (remaining != 0) packs_.Register(threadId, remaining, 0);
    // Speeds below 1 update the packs but change nothing on screen.
    if (speed < 1.0) return;
    // The slowest thread, the one with the most time left, decides the shown estimate; an
    // unchanged largest value or text skips the redraw.
    const int32_t largest = packs_.LargestRemaining();
    if (largest == lastShownEstimate_) return;
    lastShownEstimate_ = largest;
    const std::string text = RemainingTimeText(largest, speed, words_);
    if (text == remainingText_) return;
    remainingText_ = text;
    view_.SetControlText(View::kRemainingTime, text);
    // Hiding and showing the control again forces it to repaint with the new text.
    view_.ShowControl(View::kRemainingTime, false);
    view_.ShowControl(View::kRemainingTime, true);
}

void CKNRDiskProgress::AddLogEntry(int32_t result, const char* operationKey, char letter, int32_t step,
                                   const LogEntryStats* stats) {
    if (log_ == nullptr) return;
    // The catalog text for the operation is formatted with the drive letter.
    log_->AddEntry(result, FormatText(Text(operationKey), letter), "", step, stats, 0);
}

void CKNRDiskProgress::PressPause() {
    // Without a pause event the button does nothing.
    if (!pauseEvent_) return;
    if (!paused_) {
        Trace("ResetEvent\n");
        pauseEvent_->Reset();
        paused_ = true;
        view_.SetControlText(View::kPause, Text("continue_operation"));
        // The abort button is disabled while held, matching PressAbort ignoring presses while
        // paused.
        view_.EnableControl(View::kAbort, false);
    } else {
        Trace("SetEvent\n");
        pauseEvent_->Set();
        paused_ = false;
        view_.SetControlText(View::kPause, Text("pause_operation"));
        view_.EnableControl(View::kAbort, true);
    }
}

void CKNRDiskProgress::PressAbort() {
    if (paused_) return;
    view_.SetControlText(View::kAbort, Text("aborting_operation"));
    // The workers' flag is set and the named abort event is signalled; the event is created on the
    // first press only, so AbortRequested stays true from then on.
    if (abortFlag_ != nullptr) *abortFlag_ = 1;
    if (!abortEvent_) abortEvent_ = platform::CreateNamedEvent(kKnrDiskAbortEventName, true, true);
    abortEvent_->Set();
}

}  // namespace knr::disk

// The progress object's figures, log link and window operations.
#include "shred/callback_dialog.h"

#include <chrono>

#include "foundation/format_text.h"
#include "foundation/text_service.h"
#include "platform/named_objects.h"

namespace knr {

CKNRTKelnorCallBackDialog::CKNRTKelnorCallBackDialog(bool visible, int32_t languageIndex, ProgressDialogView* view)
    : view_(view), visible_(visible), languageIndex_(languageIndex) {}

std::string CKNRTKelnorCallBackDialog::Text(std::string_view key) const {
    return TextService::Instance().TextIn(languageIndex_, key);
}

void CKNRTKelnorCallBackDialog::ShowCount(int32_t done, int32_t total) {
    view_->SetCountText(FormatText(Text("progress_total"), done, total));
}

void CKNRTKelnorCallBackDialog::OnInitDialog() {
    if (!HasWindow()) return;
    view_->SetTotalRange(100);
    view_->SetCurrentPercent(0);
    view_->SetPauseButtonText(Text("pause_operation"));
    ShowCount(0, 0);
    if (totalFiles_ != 0) SetTotal(totalFiles_);
}

int32_t CKNRTKelnorCallBackDialog::SetTotal(int32_t total) {
    totalFiles_ = total;
    if (!HasWindow()) return -1;
    view_->SetTotalRange(total);
    ShowCount(0, total);
    return total;
}

int32_t CKNRTKelnorCallBackDialog::StepTotal() {
    if (!HasWindow()) return -1;
    ++doneFiles_;
    // A job may shred files it could not count beforehand: the total grows with them, so the
    // line never reads more files done than there are.
    if (doneFiles_ > totalFiles_) {
        totalFiles_ = doneFiles_;
        view_->SetTotalRange(totalFiles_);
    }
    view_->SetTotalPosition(doneFiles_);
    ShowCount(doneFiles_, totalFiles_);
    return doneFiles_;
}

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The duration of an entry runs from the end of the entry before it (or the engine's opening
// report, sent once its walk has counted the work) to its own result. Files the engine
// overwrites together in one batch end together: the first carries the batch's time.
void CKNRTKelnorCallBackDialog::AddLogEntry(std::string_view path, int32_t result, uint32_t systemError) {
    entry_.endMs = NowMs();
    if (!entryClockRunning_) entry_.startMs = entry_.endMs;
    // An entry refused before any pass still belongs to a method of that many passes.
    if (entry_.passesPlanned == 0) entry_.passesPlanned = lastStats_.counterB;
    if (log_ != nullptr) log_->AddEntry(result, path, "", 0, &lastStats_, systemError, &entry_);
    entry_ = EntryFacts{};
    entry_.startMs = NowMs();
    entryClockRunning_ = true;
}

void CKNRTKelnorCallBackDialog::RecordEntryFigures(int32_t percent, uint64_t bytes, int32_t passesDone,
                                                   int32_t passesPlanned, bool verified) {
    const bool opening = percent == 0 && bytes == 0 && passesDone == 0;
    if (opening) {
        entry_.startMs = NowMs();
        entryClockRunning_ = true;
    }
    entry_.bytesOverwritten = bytes;
    entry_.passesDone = passesDone;
    entry_.passesPlanned = passesPlanned;
    entry_.verified = verified;
}

void CKNRTKelnorCallBackDialog::SetCurrentPercent(int32_t percent) {
    if (HasWindow()) view_->SetCurrentPercent(percent);
}

void CKNRTKelnorCallBackDialog::AttachPauseEvent(platform::Event** pauseEvent) {
    if (!HasWindow()) return;
    pauseEvent_ = pauseEvent;
    view_->ShowPauseButton();
}

void CKNRTKelnorCallBackDialog::RecordStats(uint64_t byteCount, int32_t counterA, int32_t counterB, int32_t counterC) {
    if (byteCount != 0) lastStats_.byteCount = byteCount;
    if (counterA != 0) lastStats_.counterA = counterA;
    if (counterB != 0) lastStats_.counterB = counterB;
    if (counterC != 0) lastStats_.counterC = counterC;
}

bool CKNRTKelnorCallBackDialog::AttachAbortFlag(volatile uint8_t* abortFlag) {
    if (!HasWindow()) return false;
    abortFlag_ = abortFlag;
    view_->ShowAbortButton();
    return true;
}

void CKNRTKelnorCallBackDialog::AttachLog(OperationLog* log) { log_ = log; }

void CKNRTKelnorCallBackDialog::PressPause() {
    if (pauseEvent_ == nullptr || *pauseEvent_ == nullptr) return;
    if (paused_) {
        (*pauseEvent_)->Set();
        paused_ = false;
        if (HasWindow()) view_->SetPauseButtonText(Text("pause_operation"));
    } else {
        (*pauseEvent_)->Reset();
        paused_ = true;
        if (HasWindow()) view_->SetPauseButtonText(Text("continue_operation"));
    }
}

void CKNRTKelnorCallBackDialog::PressAbort() {
    if (abortFlag_ == nullptr) return;
    *abortFlag_ = 1;
    if (HasWindow()) view_->DisableAbortButton();
}

int32_t CKNRTKelnorCallBackDialog::LogFileCount() const { return log_ != nullptr ? log_->FileCount() : 0; }

void CKNRTKelnorCallBackDialog::SetLogFileCount(int32_t fileCount) {
    if (log_ != nullptr) log_->SetFileCount(fileCount);
}

void CKNRTKelnorCallBackDialog::AddLogRow(int32_t result, std::string_view source, std::string_view destination,
                                          uint32_t systemError) {
    if (log_ != nullptr) log_->AddEntry(result, source, destination, 0, nullptr, systemError);
}

}  // namespace knr

// The progress object's figures, log link and window operations.
#include "shred/callback_dialog.h"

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
    view_->SetTotalPosition(doneFiles_);
    ShowCount(doneFiles_, totalFiles_);
    return doneFiles_;
}

void CKNRTKelnorCallBackDialog::AddLogEntry(std::string_view path, int32_t result, uint32_t systemError) {
    if (log_ != nullptr) log_->AddEntry(result, path, "", 0, &lastStats_, systemError);
}

void CKNRTKelnorCallBackDialog::SetCurrentPercent(int32_t percent) {
    if (HasWindow()) view_->SetCurrentPercent(percent);
}

void CKNRTKelnorCallBackDialog::AttachPauseEvent(platform::Event** pauseEvent) {
    if (!HasWindow()) return;
    pauseEvent_ = pauseEvent;
    view_->ShowPauseButton();
}

void CKNRTKelnorCallBackDialog::RecordStats(uint64_t byteCount, int32_t counterA, int32_t counterB,
                                            int32_t counterC) {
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

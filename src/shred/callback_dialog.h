// CKNRTKelnorCallBackDialog: the progress object of file shredding and the target of the
// shredding engine's callbacks. It keeps the file total, the files done and the engine's last
// figures, links the engine's per-file reports to the job's operation log, and drives its
// window when it has one. Without a window (the console jobs) every window operation does
// nothing (SetTotal and StepTotal answer -1) while the log link and the figures still work.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "log/operation_log.h"
#include "shred/progress_dialog_view.h"
#include "shred/shred_callback_target.h"

namespace knr {

class CKNRTKelnorCallBackDialog : public ShredCallbackTarget {
public:
    // view may be null (no window ever); it is not owned and must outlive this object.
    // visible false: a window hides itself at initialisation. Texts are looked up in
    // languageIndex.
    CKNRTKelnorCallBackDialog(bool visible, int32_t languageIndex, ProgressDialogView* view = nullptr);

    // Called by the window once its controls exist: applies a total set before.
    void OnInitDialog();

    // Stores the total and shows it; -1 when there is no window yet (applied at OnInitDialog).
    int32_t SetTotal(int32_t total);
    // One more file done; -1 without a window, else the new number done.
    int32_t StepTotal() override;
    void AddLogEntry(std::string_view path, int32_t result, uint32_t systemError) override;
    void SetCurrentPercent(int32_t percent) override;
    // Kept (and the pause button shown) only once the window exists.
    void AttachPauseEvent(platform::Event** pauseEvent) override;
    void RecordStats(uint64_t byteCount, int32_t counterA, int32_t counterB, int32_t counterC) override;
    // Keeps the entry's own figures and starts its clock at the engine's opening report (or
    // at the end of the entry before); AddLogEntry hands them to the log as the row's facts.
    void RecordEntryFigures(int32_t percent, uint64_t bytes, int32_t passesDone, int32_t passesPlanned,
                            bool verified) override;
    // Kept (and the abort button shown) only once the window exists; answers whether kept.
    bool AttachAbortFlag(volatile uint8_t* abortFlag);
    // Links the log that AddLogEntry feeds (null: none). Not owned.
    void AttachLog(OperationLog* log);

    // The pause button: holds (resets) or releases (sets) the engine's pause event.
    void PressPause();
    // The abort button: writes 1 into the job's abort flag, once.
    void PressAbort();

    bool HasLog() const override { return log_ != nullptr; }
    int32_t LogFileCount() const override;
    void SetLogFileCount(int32_t fileCount) override;
    void AddLogRow(int32_t result, std::string_view source, std::string_view destination,
                   uint32_t systemError) override;

    // The window (a QWidget*) that owns windows opened for this job; null without one.
    void* NativeWindow() const { return view_ != nullptr ? view_->NativeWindow() : nullptr; }
    bool Visible() const { return visible_; }
    int32_t LanguageIndex() const { return languageIndex_; }
    int32_t TotalFiles() const { return totalFiles_; }
    int32_t DoneFiles() const { return doneFiles_; }
    bool Paused() const { return paused_; }
    const LogEntryStats& LastStats() const { return lastStats_; }

private:
    bool HasWindow() const { return view_ != nullptr && view_->HasWindow(); }
    std::string Text(std::string_view key) const;
    void ShowCount(int32_t done, int32_t total);

    ProgressDialogView* view_;
    bool visible_;
    int32_t totalFiles_ = 0;
    int32_t doneFiles_ = 0;
    int32_t languageIndex_;
    platform::Event** pauseEvent_ = nullptr;
    bool paused_ = false;
    OperationLog* log_ = nullptr;
    volatile uint8_t* abortFlag_ = nullptr;
    LogEntryStats lastStats_;
    EntryFacts entry_;
    bool entryClockRunning_ = false;
};

}  // namespace knr

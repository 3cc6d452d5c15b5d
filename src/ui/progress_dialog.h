// The progress window of file shredding: the current-file bar (1015), the files-done bar
// (1016), the "n of m files" line (1020), the pause (1083) and abort (1107) buttons, the
// banner and the side picture 195. The worker thread drives it through the progress object;
// the bars and the count line are kept as pending values and repainted by a timer at most
// about 30 times a second, so a worker reporting very often is never held up. The other
// changes are sent through a message sink to the main thread and wait there, as the worker
// expects. Only the close request ends the modal loop: Escape, Enter and the close box do
// nothing while the worker may still use the window.
#pragma once

#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "shred/progress_window.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace knr::platform {
class MessageSink;
}

namespace knr::ui {

class ProgressDialog : public QDialog, public ProgressWindow {
public:
    static constexpr int kRepaintIntervalMs = 33;

    ProgressDialog();
    ~ProgressDialog() override;

    // ProgressWindow
    void Bind(CKNRTKelnorCallBackDialog& progress) override;
    void RunModal() override;
    void PostClose() override;
    void PostHide() override;

    // ProgressDialogView (any thread)
    bool HasWindow() const override { return hasWindow_.load(); }
    void SetTotalRange(int32_t total) override;
    void SetTotalPosition(int32_t done) override;
    void SetCountText(const std::string& text) override;
    void SetCurrentPercent(int32_t percent) override;
    void ShowPauseButton() override;
    void SetPauseButtonText(const std::string& text) override;
    void ShowAbortButton() override;
    void DisableAbortButton() override;
    void* NativeWindow() const override { return const_cast<QWidget*>(static_cast<const QWidget*>(this)); }

    // Main thread: puts the pending bar positions and count line on the screen now.
    void ApplyPending();

    // Escape and Enter end nothing while the worker may still use the window.
    void reject() override;
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void InitWindow();
    void CloseNow();
    // Runs change on the main thread and waits for it (at once when called there).
    void OnMainThread(const std::function<void()>& change);

    CKNRTKelnorCallBackDialog* progress_ = nullptr;
    QLabel* middle_ = nullptr;
    QLabel* current_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* side_ = nullptr;
    QProgressBar* currentBar_ = nullptr;
    QProgressBar* totalBar_ = nullptr;
    QPushButton* pause_ = nullptr;
    QPushButton* abort_ = nullptr;
    QTimer repaint_;
    QEventLoop loop_;
    std::unique_ptr<platform::MessageSink> sink_;
    bool initialised_ = false;
    bool closeRequested_ = false;
    std::atomic<bool> hasWindow_{false};
    std::atomic<bool> pauseShown_{false};
    std::atomic<bool> abortShown_{false};

    struct Pending {
        int32_t percent = -1;
        int32_t position = -1;
        std::string count;
        bool countChanged = false;
    };
    std::mutex pendingLock_;
    Pending pending_;
    std::atomic<bool> dirty_{false};
};

}  // namespace knr::ui

// The disk progress window: the banner, the overall group (drives, method), the operation
// rows with their pictures (the file-name table row stays hidden), the bar, the remaining
// time, and the pause and abort buttons. It is a thin view over CKNRDiskProgress: the model's
// message sink delivers the engine's messages on the main thread, the model decides what the
// controls show, and a close request (the close box, or the model's own at the end) closes
// the window only when the model honours it. Escape aborts, as the abort button does.
#pragma once

#include <QDialog>
#include <QEventLoop>
#include <map>

#include "disk/disk_progress_window.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace knr::ui {

class DiskProgressDialog : public QDialog, public disk::DiskProgressWindow {
public:
    DiskProgressDialog();
    ~DiskProgressDialog() override;

    // DiskProgressWindow
    void Bind(disk::CKNRDiskProgress& progress) override;
    void RunModal() override;

    // DiskProgressView (main thread)
    bool HasWindow() const override { return initialised_; }
    void SetTitle(const std::string& text) override;
    void SetControlText(int32_t id, const std::string& text) override;
    void ShowControl(int32_t id, bool shown) override;
    void EnableControl(int32_t id, bool enabled) override;
    void SetRowPicture(int32_t id, int32_t picture) override;
    void SetBarRange(int32_t maximum) override;
    void SetBarValue(int32_t value) override;
    void SetBarMarquee(bool running) override;
    void PostClose() override;

    void reject() override;  // Escape: abort
    void accept() override {}

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    QWidget* Find(int32_t id) const;
    void TryClose();

    disk::CKNRDiskProgress* progress_ = nullptr;
    QProgressBar* bar_ = nullptr;
    int32_t barMaximum_ = 0;
    int32_t barValue_ = 0;
    bool marquee_ = false;
    bool initialised_ = false;
    bool closed_ = false;
    QEventLoop loop_;
};

}  // namespace knr::ui

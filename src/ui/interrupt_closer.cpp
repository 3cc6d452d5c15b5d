// Cancelling the windows that wait for the user after an interrupt.
#include "ui/interrupt_closer.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <vector>

#include "disk/disk_progress_window.h"
#include "job/job_interrupt.h"
#include "shred/progress_window.h"

namespace knr::ui {
namespace {

constexpr int kLookMilliseconds = 100;

bool IsProgressWindow(QWidget* window) {
    return dynamic_cast<ProgressWindow*>(window) != nullptr || dynamic_cast<disk::DiskProgressWindow*>(window) != nullptr;
}

}  // namespace

InterruptCloser::InterruptCloser() {
    timer_.setInterval(kLookMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
    timer_.start();
}

// Each visible dialog is cancelled as Escape would (a question answers "no"); a dialog that
// opens later is cancelled on a later look. Rejecting one may close others (a question's
// owner), so the list is taken first and looked at through guarded pointers.
void InterruptCloser::Look() {
    if (!JobInterrupt::Caught()) return;
    std::vector<QPointer<QDialog>> open;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog != nullptr && dialog->isVisible() && !IsProgressWindow(dialog)) open.emplace_back(dialog);
    }
    for (const QPointer<QDialog>& dialog : open) {
        if (dialog != nullptr && dialog->isVisible()) dialog->reject();
    }
}

}  // namespace knr::ui

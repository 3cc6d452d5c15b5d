// The summary window: status picture (1031), heading (1146, 24 pixels bold), status text
// (1033), the view-log hint (1040) and button (1012), the shred-log check box (1056) with its
// label (1073), OK (1), the banner and the fading footer picture. CKNRSummary fills it and
// handles its buttons; Escape and the close box close it without either.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <functional>

#include "log/summary_dialog.h"
#include "log/summary_view.h"

class QCheckBox;

namespace knr::ui {

class SummaryDialog : public QDialog, public SummaryDialogView {
public:
    SummaryDialog();

    // Called once the window is built: OK, "view log" and the label go to these.
    void Connect(CKNRSummary& summary);

    bool HasWindow() const override { return true; }
    void SetTitle(const std::string& text) override;
    void SetControlText(int32_t id, const std::string& text) override;
    void SetControlPicture(int32_t id, std::string_view name) override;
    void ShowControl(int32_t id) override;
    bool IsChecked() const override;
    void SetChecked(bool checked) override;
    void EndDialog() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* Find(int32_t id) const;

    QCheckBox* shredLog_ = nullptr;
    QPixmap footer_;
    std::function<void()> labelClicked_;
};

// The summary that OperationLog::Finish shows for dialog jobs: a modal SummaryDialog driven by
// CKNRSummary, which shreds the log with the default method and opens it with the desktop.
class SummaryPresenter : public SummaryView {
public:
    void ShowSummary(const std::string& logPath, bool anySuccess, bool anyFailure) override;
};

}  // namespace knr::ui

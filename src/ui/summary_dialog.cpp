// The summary window and the presenter that OperationLog::Finish calls.
#include "ui/summary_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include "foundation/text_service.h"
#include "job/job_interrupt.h"
#include "log/log_services.h"
#include "platform/shell_open.h"
#include "shred/shred_engine_binding.h"
#include "ui/pictures.h"
#include "ui/window_look.h"

namespace knr::ui {
namespace {

using View = SummaryDialogView;

QLabel* MakeText(QWidget* parent, int32_t id) {
    // Registers the label under id so Find can reach it. Word wrap lets long texts grow downward
    // instead of widening the window.
    auto* label = Control(new QLabel(parent), id);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// footer_ is loaded in the initializer because the button row's bottom margin below depends on its
// height.
SummaryDialog::SummaryDialog() : footer_(ResourcePicture("summary_botton_fading")) {
    MakeWhitePage(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* picture = Control(new QLabel(this), View::kStatusPicture);
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto* heading = MakeText(this, View::kHeading);
    QFont big = heading->font();
    big.setPixelSize(24);
    big.setWeight(QFont::Bold);
    heading->setFont(big);
    auto* status = MakeText(this, View::kStatusText);
    status->setMinimumWidth(400);
    auto* hint = MakeText(this, View::kViewLogHint);
    auto* viewLog = Control(new QPushButton(this), View::kViewLogButton);
    // Without auto-default, Enter goes to OK, the default button, rather than to "view log".
    viewLog->setAutoDefault(false);
    shredLog_ = Control(new QCheckBox(this), View::kShredLogBox);
    auto* label = MakeText(this, View::kShredLogLabel);
    // Clicks on the label reach eventFilter, which passes them to the handler Connect sets.
    label->installEventFilter(this);
    label->setCursor(Qt::PointingHandCursor);
    auto* ok = Control(new QPushButton(this), View::kOkButton);
    ok->setDefault(true);
    // The log controls start hidden and appear only through ShowControl; the minimum-size
    // constraint then makes the window fit them.
    for (QWidget* logControl : {static_cast<QWidget*>(hint), static_cast<QWidget*>(viewLog),
                                static_cast<QWidget*>(shredLog_), static_cast<QWidget*>(label)})
        logControl->hide();

    auto* grid = new QGridLayout;
    grid->setContentsMargins(20, 16, 24, 8);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    // The picture spans the heading, status and hint rows in column 0; column 1 takes all extra
    // width.
    grid->addWidget(picture, 0, 0, 3, 1);
    grid->addWidget(heading, 0, 1);
    grid->addWidget(status, 1, 1);
    grid->addWidget(hint, 2, 1);
    auto* logRow = new QHBoxLayout;
    logRow->addWidget(viewLog);
    logRow->addStretch(1);
    grid->addLayout(logRow, 3, 1);
    auto* checkRow = new QHBoxLayout;
    checkRow->setSpacing(6);
    checkRow->addWidget(shredLog_);
    checkRow->addWidget(label, 1);
    grid->addLayout(checkRow, 4, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    // The bottom margin keeps OK above the footer that paintEvent draws: a footer 40 pixels high
    // gives a margin of 50.
    buttons->setContentsMargins(20, 12, 20, footer_.height() + 10);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new Banner(1017, 1016, this));
    page->addLayout(grid);
    page->addLayout(buttons);
    // As high as the shown controls need: the log controls come and go with the log file.
    page->setSizeConstraint(QLayout::SetMinimumSize);
}

void SummaryDialog::Connect(CKNRSummary& summary) {
    // The lambdas hold summary by reference, so it must stay alive while the window can be
    // clicked; ShowSummary keeps both alive until exec returns.
    connect(static_cast<QPushButton*>(Find(View::kOkButton)), &QPushButton::clicked, this,
            [&summary] { summary.OnOk(); });
    connect(static_cast<QPushButton*>(Find(View::kViewLogButton)), &QPushButton::clicked, this,
            [&summary] { summary.OnViewLog(); });
    labelClicked_ = [&summary] { summary.OnShredLogLabel(); };
}

QWidget* SummaryDialog::Find(int32_t id) const { return FindControl(this, id); }

void SummaryDialog::SetTitle(const std::string& text) { setWindowTitle(FromUtf8(text)); }

void SummaryDialog::SetControlText(int32_t id, const std::string& text) {
    ui::SetControlText(Find(id), text);
    // The check box has no text of its own, so it takes the label's text as its accessible name.
    if (id == View::kShredLogLabel) shredLog_->setAccessibleName(FromUtf8(text));
}

void SummaryDialog::SetControlPicture(int32_t id, std::string_view name) {
    // Ids that are not labels are ignored.
    if (auto* label = qobject_cast<QLabel*>(Find(id))) label->setPixmap(ResourcePicture(name));
}

void SummaryDialog::ShowControl(int32_t id) {
    // An id with no control does nothing.
    if (QWidget* control = Find(id)) control->show();
}

bool SummaryDialog::IsChecked() const { return shredLog_->isChecked(); }

void SummaryDialog::SetChecked(bool checked) { shredLog_->setChecked(checked); }

// Returns Accepted, which ends the window's exec.
void SummaryDialog::EndDialog() { done(QDialog::Accepted); }

// The footer picture along the bottom edge, stretched to the width.
void SummaryDialog::paintEvent(QPaintEvent* event) {
    // Drawn after the base paint, so the footer lies over the white page.
    QDialog::paintEvent(event);
    if (footer_.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(QRect(0, height() - footer_.height(), width(), footer_.height()), footer_);
}

bool SummaryDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only a release on the label counts, and only after Connect set the handler; the event is
    // consumed then.
    if (event->type() == QEvent::MouseButtonRelease && watched == Find(View::kShredLogLabel) && labelClicked_) {
        labelClicked_();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// A log finished on a worker thread has its summary shown on the main thread, while the
// worker waits for it.
// A job stopped by Ctrl-C or SIGTERM ends without waiting for the user: no summary then.
void SummaryPresenter::ShowSummary(const std::string& logPath, bool anySuccess, bool anyFailure) {
    if (JobInterrupt::Caught()) return;
    // A blocking queued call from the main thread itself would deadlock, hence the check. The
    // worker waits, so the by-reference capture stays valid.
    if (QThread::currentThread() != qApp->thread()) {
        QMetaObject::invokeMethod(
            qApp, [&] { ShowSummary(logPath, anySuccess, anyFailure); }, Qt::BlockingQueuedConnection);
        return;
    }
    SummaryDialog window;
    // The summary gets two actions: shred a path with the algorithm ReadShredAlgorithm gives, and
    // open a path with the desktop.
    CKNRSummary summary(
        window, ServiceTexts(), TextService::Instance().CurrentLanguage(),
        [](const std::string& path) { KNRShredFile(ReadShredAlgorithm().algorithm, nullptr, path, nullptr, 0); },
        [](const std::string& path) { return platform::OpenInShell(path); });
    // Path and status are set and the buttons connected before OnInitDialog fills the window, and
    // exec comes last.
    summary.SetLogPath(logPath);
    summary.SetStatus(anySuccess, anyFailure);
    window.Connect(summary);
    summary.OnInitDialog();
    window.exec();
}

}  // namespace knr::ui

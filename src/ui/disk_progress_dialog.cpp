// The disk progress window.
#include "ui/disk_progress_dialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "disk/disk_progress.h"
#include "ui/pictures.h"
#include "ui/window_look.h"

namespace knr::ui {
namespace {

using View = disk::DiskProgressView;

// Wrapping lets long text grow a label downward instead of widening the window.
QLabel* MakeLabel(QWidget* parent, int32_t id) {
    auto* label = Control(new QLabel(parent), id);
    label->setWordWrap(true);
    return label;
}

// Neither default nor auto-default, so Enter never presses pause or abort.
QPushButton* MakeButton(QWidget* parent, int32_t id) {
    auto* button = Control(new QPushButton(parent), id);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

DiskProgressDialog::DiskProgressDialog() { BuildControls(); }

DiskProgressDialog::~DiskProgressDialog() = default;

void DiskProgressDialog::BuildControls() {
    MakeWhitePage(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* overall = Control(new QGroupBox(this), View::kOverallGroup);
    auto* overallLayout = new QVBoxLayout(overall);
    overallLayout->addWidget(MakeLabel(overall, View::kDrivesLine));
    overallLayout->addWidget(MakeLabel(overall, View::kMethodLine));

    auto* operations = Control(new QGroupBox(this), View::kOperationGroup);
    auto* rows = new QGridLayout(operations);
    rows->setColumnStretch(1, 1);
    // The two arrays are matched by index: row r puts pictures[r] in column 0 and labels[r] in
    // column 1, and column 1 takes the spare width.
    const int32_t pictures[] = {View::kFreeSpacePicture, View::kSlackPicture, View::kFileTablePicture};
    const int32_t labels[] = {View::kFreeSpaceLabel, View::kSlackLabel, View::kFileTableLabel};
    for (int row = 0; row < 3; ++row) {
        auto* picture = Control(new QLabel(operations), pictures[row]);
        picture->setFixedSize(20, 20);
        picture->setAlignment(Qt::AlignCenter);
        rows->addWidget(picture, row, 0);
        rows->addWidget(MakeLabel(operations, labels[row]), row, 1);
    }
    auto* current = MakeLabel(this, View::kCurrentProgress);
    bar_ = Control(new QProgressBar(this), View::kBar);
    // 0..1 with value 0 shows an empty bar until the model sets a range; 0..0 would show Qt's busy
    // indicator.
    bar_->setRange(0, 1);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    auto* remaining = MakeLabel(this, View::kRemainingTime);
    auto* pause = MakeButton(this, View::kPause);
    auto* abort = MakeButton(this, View::kAbort);
    // Before Bind there is no model, and the buttons do nothing.
    connect(pause, &QPushButton::clicked, this, [this] {
        if (progress_) progress_->PressPause();
    });
    connect(abort, &QPushButton::clicked, this, [this] {
        if (progress_) progress_->PressAbort();
    });

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 4);
    body->setSpacing(10);
    body->addWidget(overall);
    body->addWidget(operations);
    body->addWidget(current);
    body->addWidget(bar_);
    body->addWidget(remaining);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 8, 16, 16);
    buttons->addStretch(1);
    buttons->addWidget(pause);
    buttons->addWidget(abort);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new Banner(1017, 1016, this));
    page->addLayout(body);
    page->addLayout(buttons);
    setMinimumWidth(520);
}

QWidget* DiskProgressDialog::Find(int32_t id) const { return FindControl(this, id); }

void DiskProgressDialog::Bind(disk::CKNRDiskProgress& progress) { progress_ = &progress; }

// OnInitDialog runs inside show() and may already close the window. Then closed_ is set and the
// nested loop is skipped; otherwise exec blocks until TryClose quits it.
void DiskProgressDialog::RunModal() {
    setWindowModality(Qt::ApplicationModal);
    show();
    if (!closed_) loop_.exec();
}

// The model starts (and may already end, when nothing was chosen) once the window exists.
void DiskProgressDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The model is started once per showing, and only after Bind; TryClose clears initialised_
    // again.
    if (initialised_ || progress_ == nullptr) return;
    initialised_ = true;
    progress_->OnInitDialog();
}

void DiskProgressDialog::TryClose() {
    // OnClose decides: when it returns false the window stays open and nothing changes.
    if (closed_ || progress_ == nullptr || !progress_->OnClose()) return;
    closed_ = true;
    // Clearing initialised_ makes HasWindow report false once the window is closed.
    initialised_ = false;
    hide();
    loop_.quit();
}

void DiskProgressDialog::PostClose() {
    // Queued, so the close runs after the current handler returns rather than inside it.
    QMetaObject::invokeMethod(
        this, [this] { TryClose(); }, Qt::QueuedConnection);
}

// The close box asks like the model's own request: honoured only once the job is over.
void DiskProgressDialog::closeEvent(QCloseEvent* event) {
    // Ignored so Qt never closes the window by itself; TryClose hides it when the model agrees.
    event->ignore();
    TryClose();
}

// Escape only reports an abort; the window stays until the model asks for the close.
void DiskProgressDialog::reject() {
    if (progress_) progress_->PressAbort();
}

void DiskProgressDialog::SetTitle(const std::string& text) { setWindowTitle(FromUtf8(text)); }

void DiskProgressDialog::SetControlText(int32_t id, const std::string& text) {
    QWidget* control = Find(id);
    ui::SetControlText(control, text);
    // A group box also takes the text as its title.
    if (auto* group = qobject_cast<QGroupBox*>(control)) group->setTitle(FromUtf8(text));
}

void DiskProgressDialog::ShowControl(int32_t id, bool shown) {
    if (QWidget* control = Find(id)) control->setVisible(shown);
}

void DiskProgressDialog::EnableControl(int32_t id, bool enabled) {
    if (QWidget* control = Find(id)) control->setEnabled(enabled);
}

void DiskProgressDialog::SetRowPicture(int32_t id, int32_t picture) {
    if (auto* label = qobject_cast<QLabel*>(Find(id))) label->setPixmap(ResourcePictureById(picture));
}

// A range of 0 shows an empty bar (Qt would show a busy indicator).
void DiskProgressDialog::SetBarRange(int32_t maximum) {
    // A negative maximum is stored as 0, and the bar always gets at least 1: maximum 0 gives range
    // 0..1 with an empty bar. While the marquee runs, the value is only stored.
    barMaximum_ = std::max(maximum, 0);
    if (!marquee_) bar_->setRange(0, std::max(barMaximum_, 1));
}

void DiskProgressDialog::SetBarValue(int32_t value) {
    // The value is clamped into the stored range, e.g. maximum 50 and value 70 stores 50; it is
    // kept during the marquee so it can be shown again afterwards.
    barValue_ = std::clamp(value, 0, std::max(barMaximum_, 1));
    if (!marquee_) bar_->setValue(barValue_);
}

void DiskProgressDialog::SetBarMarquee(bool running) {
    marquee_ = running;
    if (running) {
        bar_->setRange(0, 0);
    } else {
        // Leaving the marquee restores the stored range and value.
        bar_->setRange(0, std::max(barMaximum_, 1));
        bar_->setValue(barValue_);
    }
}

}  // namespace knr::ui

// The progress window of file shredding.
#include "ui/progress_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/text_service.h"
#include "platform/message_sink.h"
#include "shred/callback_dialog.h"
#include "ui/pictures.h"
#include "ui/window_look.h"

namespace knr::ui {
namespace {

// The only message the sink's handler acts on; any other message returns 0 and does nothing.
constexpr uint32_t kRunChange = 1;
constexpr int32_t kSidePicture = 195;

QPushButton* MakeButton(QWidget* parent, int32_t id) {
    auto* button = Control(new QPushButton(parent), id);
    // Enter must never press a button behind the user's back.
    button->setAutoDefault(false);
    button->setDefault(false);
    QSizePolicy policy = button->sizePolicy();
    // A hidden button keeps its place, so showing pause or abort later does not shift the bars.
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    // Hidden until ShowPauseButton or ShowAbortButton asks for it.
    button->hide();
    return button;
}

QProgressBar* MakeBar(QWidget* parent, int32_t id) {
    auto* bar = Control(new QProgressBar(parent), id);
    // The current-file bar runs in percent; the total bar's range is replaced later by
    // SetTotalRange.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

}  // namespace

ProgressDialog::ProgressDialog() {
    // The handler runs on the main thread; change is the address of the std::function OnMainThread
    // handed to Send.
    sink_ = std::make_unique<platform::MessageSink>([](uint32_t message, uintptr_t change, intptr_t) -> intptr_t {
        if (message == kRunChange) (*reinterpret_cast<const std::function<void()>*>(change))();
        return 0;
    });
    BuildControls();
    // 33 ms gives about 30 repaints a second; the timer starts only in InitWindow.
    repaint_.setInterval(kRepaintIntervalMs);
    connect(&repaint_, &QTimer::timeout, this, [this] { ApplyPending(); });
}

ProgressDialog::~ProgressDialog() {
    // HasWindow reports false before the sink closes, so a worker asking from now on no longer
    // uses the window.
    hasWindow_ = false;
    sink_->Close();
}

void ProgressDialog::BuildControls() {
    MakeWhitePage(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    middle_ = Control(new QLabel(this), 1037);
    middle_->setWordWrap(true);
    current_ = Control(new QLabel(this), 1019);
    count_ = Control(new QLabel(this), 1020);
    currentBar_ = MakeBar(this, 1015);
    totalBar_ = MakeBar(this, 1016);
    pause_ = MakeButton(this, 1083);
    abort_ = MakeButton(this, 1107);
    side_ = new QLabel(this);
    side_->setObjectName(QStringLiteral("picture195"));
    // Null when picture 195 is missing; the label then stays empty.
    side_->setPixmap(ResourcePictureById(kSidePicture));
    side_->setAlignment(Qt::AlignCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(middle_);
    texts->addSpacing(8);
    texts->addWidget(current_);
    texts->addWidget(currentBar_);
    texts->addSpacing(8);
    texts->addWidget(count_);
    texts->addWidget(totalBar_);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(16, 12, 10, 4);
    body->setSpacing(16);
    body->addLayout(texts, 1);
    body->addWidget(side_, 0, Qt::AlignVCenter);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 8, 16, 16);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(pause_);
    buttons->addWidget(abort_);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new Banner(1017, 1155, this));
    page->addLayout(body);
    page->addLayout(buttons);
    setMinimumWidth(580);
    pause_->setAccessibleName(QStringLiteral("pause"));
    abort_->setAccessibleName(QStringLiteral("abort"));
}

// Only the address is kept; the progress object must outlive this window's use of it.
void ProgressDialog::Bind(CKNRTKelnorCallBackDialog& progress) { progress_ = &progress; }

// Texts in the progress object's language; then the object applies a total set before.
void ProgressDialog::InitWindow() {
    // Runs once, whether reached through showEvent or straight from RunModal, so the buttons are
    // not connected twice.
    if (initialised_) return;
    initialised_ = true;
    TextService& texts = TextService::Instance();
    // Without a bound progress object the texts follow the current language.
    const int32_t language = progress_ ? progress_->LanguageIndex() : texts.CurrentLanguage();
    setWindowTitle(FromUtf8(texts.TextIn(language, "progress_title")));
    middle_->setText(FromUtf8(texts.TextIn(language, "progress_middle")));
    current_->setText(FromUtf8(texts.TextIn(language, "progress_current")));
    abort_->setText(FromUtf8(texts.TextIn(language, "abort_operation")));
    connect(pause_, &QPushButton::clicked, this, [this] {
        if (progress_) progress_->PressPause();
    });
    connect(abort_, &QPushButton::clicked, this, [this] {
        if (progress_) progress_->PressAbort();
    });
    // The window counts as present before OnInitDialog, so what that call reports reaches it.
    hasWindow_ = true;
    if (progress_) progress_->OnInitDialog();
    // Values the worker stored before the timer started are shown at once.
    ApplyPending();
    repaint_.start();
}

void ProgressDialog::RunModal() {
    if (closeRequested_) return;
    setWindowModality(Qt::ApplicationModal);
    // An invisible progress object never gets a shown window, but InitWindow still runs so
    // OnInitDialog is called and the loop below waits hidden.
    if (progress_ == nullptr || progress_->Visible()) {
        show();
    } else {
        InitWindow();
    }
    // A close that came during set-up already called quit; entering exec after that would never
    // return.
    if (!closeRequested_) loop_.exec();
}

void ProgressDialog::showEvent(QShowEvent* event) {
    InitWindow();
    QDialog::showEvent(event);
}

void ProgressDialog::CloseNow() {
    // closeRequested_ is set before hide so closeEvent lets the close through.
    closeRequested_ = true;
    hasWindow_ = false;
    // No more repaints, and the sink stops carrying changes from the worker.
    repaint_.stop();
    sink_->Close();
    hide();
    loop_.quit();
}

void ProgressDialog::PostClose() {
    // Callable from the worker thread: the close runs later on the dialog's thread.
    QMetaObject::invokeMethod(
        this, [this] { CloseNow(); }, Qt::QueuedConnection);
}

void ProgressDialog::PostHide() {
    QMetaObject::invokeMethod(
        this, [this] { hide(); }, Qt::QueuedConnection);
}

// The worker may still use this window: only its close request ends the loop.
void ProgressDialog::closeEvent(QCloseEvent* event) {
    if (closeRequested_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void ProgressDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Enter:
        case Qt::Key_Return:
            // Accepted and dropped, so QDialog's own key handling never rejects or accepts the
            // window.
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void ProgressDialog::reject() {}
void ProgressDialog::accept() {}

void ProgressDialog::OnMainThread(const std::function<void()>& change) {
    // Passing the address is enough because Send waits until change has run.
    sink_->Send(kRunChange, reinterpret_cast<uintptr_t>(&change), 0);
}

void ProgressDialog::SetTotalRange(int32_t total) {
    // A negative total becomes an empty 0..0 range.
    OnMainThread([this, total] { totalBar_->setRange(0, std::max(total, 0)); });
}

void ProgressDialog::SetTotalPosition(int32_t done) {
    // Only stored; the timer's next ApplyPending puts it on the screen.
    std::lock_guard<std::mutex> guard(pendingLock_);
    pending_.position = done;
    dirty_ = true;
}

void ProgressDialog::SetCountText(const std::string& text) {
    std::lock_guard<std::mutex> guard(pendingLock_);
    pending_.count = text;
    pending_.countChanged = true;
    dirty_ = true;
}

void ProgressDialog::SetCurrentPercent(int32_t percent) {
    std::lock_guard<std::mutex> guard(pendingLock_);
    pending_.percent = percent;
    dirty_ = true;
}

void ProgressDialog::ApplyPending() {
    // The flag is cleared before the copy: a value written after the copy sets it again, so the
    // next tick still shows it.
    if (!dirty_.exchange(false)) return;
    Pending now;
    {
        std::lock_guard<std::mutex> guard(pendingLock_);
        now = pending_;
        // The count text is set only when it changed since the last repaint.
        pending_.countChanged = false;
    }
    // -1 means nothing reported yet; 130 is shown as 100.
    if (now.percent >= 0) currentBar_->setValue(std::clamp(now.percent, 0, 100));
    // The position never passes the range: with a total of 40 a position of 45 shows 40.
    if (now.position >= 0) totalBar_->setValue(std::min(now.position, totalBar_->maximum()));
    if (now.countChanged) count_->setText(FromUtf8(now.count));
}

// The engine hands its pause event over with every report: only the first one shows the
// button, the others cost nothing.
void ProgressDialog::ShowPauseButton() {
    if (pauseShown_.exchange(true)) return;
    OnMainThread([this] { pause_->show(); });
}

void ProgressDialog::SetPauseButtonText(const std::string& text) {
    OnMainThread([this, text] { pause_->setText(FromUtf8(text)); });
}

void ProgressDialog::ShowAbortButton() {
    // As with pause, only the first call shows the button.
    if (abortShown_.exchange(true)) return;
    OnMainThread([this] { abort_->show(); });
}

void ProgressDialog::DisableAbortButton() {
    // No guard: each call waits for the main thread.
    OnMainThread([this] { abort_->setEnabled(false); });
}

}  // namespace knr::ui

// The self-closing wait window.
#include "ui/wait_window.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include "ui/pictures.h"
#include "ui/window_look.h"

namespace knr::ui {
namespace {
constexpr int32_t kWaitPicture = 244;
}  // namespace

WaitWindow::WaitWindow(const WaitWindowTexts& texts, QWidget* parent) : QDialog(parent), lifetime_(nullptr) {
    // The window deletes itself on close, so a pointer from Present must not be used after it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    MakeWhitePage(this);
    setWindowTitle(FromUtf8(texts.title));
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture244"));
    picture->setPixmap(ResourcePictureById(kWaitPicture));
    auto* message = Control(new QLabel(FromUtf8(texts.message), this), 1085);
    message->setWordWrap(true);
    message->setMinimumWidth(340);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 18, 24, 18);
    layout->setSpacing(16);
    layout->addWidget(picture, 0, Qt::AlignVCenter);
    layout->addWidget(message, 1, Qt::AlignVCenter);
    lifetime_ = new QTimer(this);
    lifetime_->setObjectName(QStringLiteral("lifetime"));
    lifetime_->setSingleShot(true);
    // Single-shot: one timeout closes the window; showEvent restarts it.
    lifetime_->setInterval(static_cast<int>(kWaitWindowLifetime.count()));
    connect(lifetime_, &QTimer::timeout, this, [this] { CloseSoon(); });
}

WaitWindow* WaitWindow::Present(const WaitWindowTexts& texts) {
    auto* window = new WaitWindow(texts);
    window->show();
    // Painted at once, so the window shows even if the caller then keeps the event loop busy with
    // work.
    window->repaint();
    return window;
}

// Every showing starts the 30 seconds again.
void WaitWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    lifetime_->start();
}

// Another window became active: this one has done its job.
void WaitWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Only losing activation while visible closes it; gaining activation or a hidden window does
    // not.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) CloseSoon();
}

void WaitWindow::CloseSoon() {
    // Stopped so a pending timeout cannot ask again. The close is queued, so it runs from the
    // event loop after the current event or timer handler has returned.
    lifetime_->stop();
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

}  // namespace knr::ui

// The shared look of the windows.
#include "ui/window_look.h"

#include <QAbstractButton>
#include <QPalette>
#include <algorithm>

#include "ui/pictures.h"

namespace knr::ui {

QString ControlName(int32_t id) { return QStringLiteral("ctl%1").arg(id); }

QString FromUtf8(const std::string& text) {
    // Passing the size explicitly converts exactly text.size() bytes, including any embedded zero
    // bytes, with no scan for a terminator.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// findChild searches all descendants, not only direct children, so controls nested inside the
// banner are found as well.
QWidget* FindControl(const QWidget* window, int32_t id) { return window->findChild<QWidget*>(ControlName(id)); }

void SetControlText(QWidget* control, const std::string& text) {
    if (auto* label = qobject_cast<QLabel*>(control)) label->setText(FromUtf8(text));
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(FromUtf8(text));
        button->setAccessibleName(FromUtf8(text));
    }
}

void MakeWhitePage(QWidget* window) {
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    window->setPalette(palette);
    // Needed so the palette's Window colour is actually painted behind a widget that is not a
    // top-level window.
    window->setAutoFillBackground(true);
}

Banner::Banner(int32_t backgroundId, int32_t rightId, QWidget* parent)
    : QWidget(parent),
      background_(Control(new QLabel(this), backgroundId)),
      right_(Control(new QLabel(this), rightId)) {
    const QPixmap backgroundPicture = ResourcePicture("top_window_smooth_background");
    const QPixmap rightPicture = ResourcePicture("top_window_smooth_right");
    background_->setPixmap(backgroundPicture);
    background_->setScaledContents(true);
    right_->setPixmap(rightPicture);
    // resizeEvent places this label by its own width, so it must already be as wide as the
    // picture.
    right_->resize(rightPicture.size());
    // The floor of 1 keeps the banner from collapsing to zero height when both pictures have
    // height 0.
    const int height = std::max({backgroundPicture.height(), rightPicture.height(), 1});
    setFixedHeight(height);
}

void Banner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    background_->setGeometry(0, 0, width(), height());
    // The right picture is pinned to the right edge: a 600-pixel banner with a 120-pixel picture
    // puts it at x = 480.
    right_->move(width() - right_->width(), 0);
}

}  // namespace knr::ui

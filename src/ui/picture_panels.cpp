// Box panels and picture strips.
#include "ui/picture_panels.h"

#include <QMargins>
#include <QPainter>
#include <algorithm>
#include <qdrawutil.h>

namespace knr::ui {

// Keeps the picture and the unstretched edge width; nothing is drawn until the first paint.
BoxPanel::BoxPanel(const QPixmap& picture, int corner, QWidget* parent)
    : QWidget(parent), picture_(picture), corner_(corner) {}

void BoxPanel::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void BoxPanel::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    // The corner is capped at half the picture so the four margins never overlap: a 16×30 picture
    // with corner 10 is drawn with margins of 8.
    const int corner = std::min({corner_, picture_.width() / 2, picture_.height() / 2});
    // qDrawBorderPixmap draws the corners at their own size, stretches the edges along one axis
    // and fills the middle, over the whole widget rectangle.
    qDrawBorderPixmap(&painter, rect(), QMargins(corner, corner, corner, corner), picture_);
}

PictureStrip::PictureStrip(const QPixmap& picture, QWidget* parent) : QWidget(parent) { SetPicture(picture); }

void PictureStrip::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    // A null picture has height 0, so the strip is kept at least 1 pixel high.
    setFixedHeight(std::max(picture_.height(), 1));
    update();
}

void PictureStrip::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    // Width in device-independent pixels: a 400-pixel picture with ratio 2 covers 200 widget
    // pixels.
    const int pictureWidth = static_cast<int>(picture_.width() / picture_.devicePixelRatio());
    painter.drawPixmap(0, 0, picture_);
    if (width() > pictureWidth) {
        // The source column is taken in the pixmap's own pixels, so it is its rightmost pixel
        // column.
        const QRect lastColumn(picture_.width() - 1, 0, 1, picture_.height());
        // That one column is stretched over the whole width right of the picture.
        painter.drawPixmap(QRect(pictureWidth, 0, width() - pictureWidth, height()), picture_, lastColumn);
    }
}

}  // namespace knr::ui

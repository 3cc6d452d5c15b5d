// Pictures as backgrounds of window areas: a box picture (rounded corners, a plain middle)
// stretched over a panel of any size with its corners and edges kept sharp, and a strip
// that shows a picture at its left and carries the picture's last column on to its right
// edge, so a header picture fits a window of any width.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace knr::ui {

// How many pixels of each edge of the box pictures keep their size when a box is stretched:
// their rounded corners and borders lie within them.
inline constexpr int kBoxCorner = 10;

class BoxPanel : public QWidget {
public:
    // corner: how many pixels of each edge of the picture stay unstretched.
    BoxPanel(const QPixmap& picture, int corner, QWidget* parent);
    void SetPicture(const QPixmap& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    int corner_;
};

class PictureStrip : public QWidget {
public:
    PictureStrip(const QPixmap& picture, QWidget* parent);
    // The strip takes the new picture's height.
    void SetPicture(const QPixmap& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

}  // namespace knr::ui

// The look the program's windows share: a white page, control identifiers as object names
// ("ctl1016"), and the banner along the top made of the pictures
// "top_window_smooth_background" (stretched) and "top_window_smooth_right" (at the right edge).
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>

namespace knr::ui {

// "ctl<id>": how tests and the views find a control by its identifier.
QString ControlName(int32_t id);
// Names widget after its control identifier and returns it.
template <typename W>
W* Control(W* widget, int32_t id) {
    widget->setObjectName(ControlName(id));
    return widget;
}

QString FromUtf8(const std::string& text);

// The control of window with the identifier id; null when there is none.
QWidget* FindControl(const QWidget* window, int32_t id);
// Gives a label or a button its text (a button's accessible name too); other controls keep
// theirs.
void SetControlText(QWidget* control, const std::string& text);

// White background, black texts.
void MakeWhitePage(QWidget* window);

// The banner: the background picture (control backgroundId) across the whole width and the
// right picture (control rightId) at the top right corner, as high as the pictures are.
class Banner : public QWidget {
public:
    Banner(int32_t backgroundId, int32_t rightId, QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* background_;
    QLabel* right_;
};

}  // namespace knr::ui

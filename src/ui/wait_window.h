// The wait window: modeless, a title and one line (1085) beside the picture 244 on a white
// page. It closes itself 30 seconds after it was (last) shown, or as soon as it loses
// activation to another window, and deletes itself when closed.
#pragma once

#include <QDialog>

#include "foundation/wait_window.h"

class QTimer;

namespace knr::ui {

class WaitWindow : public QDialog {
public:
    explicit WaitWindow(const WaitWindowTexts& texts, QWidget* parent = nullptr);

    // Creates a window for texts, shows it and paints it at once; it frees itself.
    static WaitWindow* Present(const WaitWindowTexts& texts);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CloseSoon();

    QTimer* lifetime_;
};

}  // namespace knr::ui

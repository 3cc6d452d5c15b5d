// The wait window: fallback texts for empty ones, closing itself when its time is up or when
// another window becomes active, and freeing itself then.
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "gui/views/gui_fixture.h"
#include "ui/wait_window.h"

namespace knr {
namespace {

using WaitWindowTest = test::GuiTest;

TEST_F(WaitWindowTest, EmptyTextsAreReplacedByTheFallbackTexts) {
    struct Case {
        std::string message, title, shownMessage, shownTitle;
    };
    // Each empty text is replaced on its own: a message with an empty title keeps the message and
    // gets the fallback title, and the reverse.
    const Case cases[] = {
        {"", "", "The operation is being prepared. Please wait.", "Please wait"},
        {"Reading.", "", "Reading.", "Please wait"},
        {"", "Trash", "The operation is being prepared. Please wait.", "Trash"},
        {"Reading.", "Trash", "Reading.", "Trash"},
    };
    for (const Case& c : cases) {
        ui::WaitWindow window(WaitWindowTextsFor(c.message, c.title, 0));
        EXPECT_EQ(window.windowTitle().toStdString(), c.shownTitle);
        EXPECT_EQ(Find<QLabel>(window, 1085)->text().toStdString(), c.shownMessage);
        // The window is never modal, so it does not block other windows.
        EXPECT_FALSE(window.isModal());
    }
}

TEST_F(WaitWindowTest, ClosesAndFreesItselfWhenItsTimeIsUp) {
    QPointer<ui::WaitWindow> window = ui::WaitWindow::Present(WaitWindowTextsFor("", "", 0));
    // The window's lifetime timer is found by its object name and runs for 30,000 ms.
    auto* lifetime = window->findChild<QTimer*>("lifetime");
    ASSERT_NE(lifetime, nullptr);
    EXPECT_EQ(lifetime->interval(), 30000);
    EXPECT_TRUE(lifetime->isActive());
    lifetime->setInterval(20);  // the 30 seconds, shortened
    // start() restarts the timer with the shortened interval.
    lifetime->start();
    // QPointer becomes null once the window is deleted, which shows the window freed itself.
    EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }));
}

TEST_F(WaitWindowTest, ClosesWhenAnotherWindowBecomesActive) {
    QPointer<ui::WaitWindow> window = ui::WaitWindow::Present(WaitWindowTextsFor("", "", 0));
    window->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return window->isActiveWindow(); }));
    QWidget other;
    other.show();
    other.activateWindow();
    // Activating the other window closes and frees the wait window.
    EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }));
}

}  // namespace
}  // namespace knr

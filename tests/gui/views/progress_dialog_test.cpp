// The progress window: a worker thread feeds it through the progress object while it runs
// modally; only the worker's close request ends it (Escape, Enter and the close box do not);
// its buttons pause, resume and abort the engine.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "gui/views/gui_fixture.h"
#include "platform/named_objects.h"
#include "shred/callback_dialog.h"
#include "ui/progress_dialog.h"

namespace knr {
namespace {

using std::chrono_literals::operator""ms;

class ProgressDialogTest : public test::GuiTest {
protected:
    ui::ProgressDialog window_;
    CKNRTKelnorCallBackDialog progress_{true, 0, &window_};

    void SetUp() override {
        GuiTest::SetUp();
        window_.Bind(progress_);
    }
    QProgressBar* Bar(int32_t id) { return Find<QProgressBar>(window_, id); }
    QString CountLine() { return Find<QLabel>(window_, 1020)->text(); }
    QPushButton* Button(int32_t id) { return Find<QPushButton>(window_, id); }
};

void WaitFor(const std::atomic<bool>& flag) {
    while (!flag) std::this_thread::sleep_for(2ms);
}

// The worker waits for the window, sets the total, counts three files and offers abort and
// pause; meanwhile the main thread checks what the window shows and tries to close it in every
// way a user can. Only the close request ends RunModal.
TEST_F(ProgressDialogTest, WorkerFeedsTheRunningWindowAndOnlyItsCloseRequestEndsIt) {
    EXPECT_EQ(progress_.SetTotal(12), -1);
    std::atomic<bool> initialChecked{false}, fed{false}, triedToClose{false};
    volatile uint8_t abortFlag = 0;
    platform::Event pause(true, true);
    platform::Event* pauseAddress = &pause;
    std::thread worker([&] {
        while (!window_.HasWindow()) std::this_thread::sleep_for(2ms);
        WaitFor(initialChecked);
        EXPECT_EQ(progress_.SetTotal(3), 3);
        for (int32_t done = 1; done <= 3; ++done) EXPECT_EQ(progress_.StepTotal(), done);
        progress_.SetCurrentPercent(57);
        EXPECT_TRUE(progress_.AttachAbortFlag(&abortFlag));
        progress_.AttachPauseEvent(&pauseAddress);
        fed = true;
        WaitFor(triedToClose);
        window_.PostClose();
    });
    QTimer inspector;
    QObject::connect(&inspector, &QTimer::timeout, [&] {
        if (!window_.HasWindow()) return;
        if (!initialChecked) {
            window_.ApplyPending();
            EXPECT_EQ(Bar(1016)->maximum(), 12);
            EXPECT_EQ(CountLine(), "0 of 12 files");
            EXPECT_TRUE(Button(1083)->isHidden());
            EXPECT_TRUE(Button(1107)->isHidden());
            initialChecked = true;
        } else if (fed && !triedToClose) {
            window_.ApplyPending();
            EXPECT_EQ(Bar(1016)->maximum(), 3);
            EXPECT_EQ(Bar(1016)->value(), 3);
            EXPECT_EQ(Bar(1015)->value(), 57);
            EXPECT_EQ(CountLine(), "3 of 3 files");
            EXPECT_FALSE(Button(1083)->isHidden());
            EXPECT_FALSE(Button(1107)->isHidden());
            for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(&window_, key);
            window_.close();
            window_.reject();
            EXPECT_TRUE(window_.isVisible());
            EXPECT_EQ(abortFlag, 0);  // Enter pressed no button
            EXPECT_TRUE(pause.IsSet());
            triedToClose = true;
        }
    });
    inspector.start(5);
    window_.RunModal();
    worker.join();
    EXPECT_TRUE(triedToClose);
    EXPECT_FALSE(window_.isVisible());
    EXPECT_FALSE(window_.HasWindow());
    EXPECT_EQ(progress_.StepTotal(), -1);  // after the close the object is windowless
}

TEST_F(ProgressDialogTest, CloseRequestBeforeTheModalLoopEndsItAtOnce) {
    window_.PostClose();
    QCoreApplication::processEvents();
    window_.RunModal();
    EXPECT_FALSE(window_.isVisible());
}

// A progress object that is not visible runs its window hidden; it still counts files.
TEST_F(ProgressDialogTest, HiddenWindowRunsUntilTheCloseRequest) {
    CKNRTKelnorCallBackDialog hidden(false, 0, &window_);
    window_.Bind(hidden);
    std::thread worker([&] {
        while (!window_.HasWindow()) std::this_thread::sleep_for(2ms);
        EXPECT_EQ(hidden.SetTotal(2), 2);
        EXPECT_EQ(hidden.StepTotal(), 1);
        window_.PostClose();
    });
    window_.RunModal();
    worker.join();
    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(hidden.DoneFiles(), 1);
}

// Pause twice: hold, then run again, the button text following; abort once; without a pause
// event the pause button stays hidden and pausing changes nothing.
TEST_F(ProgressDialogTest, ButtonsPauseResumeAndAbortTheEngine) {
    window_.show();
    ASSERT_TRUE(window_.HasWindow());
    progress_.PressPause();
    EXPECT_TRUE(Button(1083)->isHidden());
    EXPECT_FALSE(progress_.Paused());

    platform::Event pause(true, true);
    platform::Event* pauseAddress = &pause;
    progress_.AttachPauseEvent(&pauseAddress);
    volatile uint8_t abortFlag = 0;
    ASSERT_TRUE(progress_.AttachAbortFlag(&abortFlag));
    EXPECT_EQ(Button(1083)->text(), "Pause");
    EXPECT_EQ(Button(1107)->text(), "Abort");

    QTest::mouseClick(Button(1083), Qt::LeftButton);
    EXPECT_FALSE(pause.IsSet());
    EXPECT_EQ(Button(1083)->text(), "Continue");
    QTest::mouseClick(Button(1083), Qt::LeftButton);
    EXPECT_TRUE(pause.IsSet());
    EXPECT_EQ(Button(1083)->text(), "Pause");

    QTest::mouseClick(Button(1107), Qt::LeftButton);
    EXPECT_EQ(abortFlag, 1);
    EXPECT_FALSE(Button(1107)->isEnabled());
    EXPECT_EQ(window_.windowTitle(), "Shredding");
    EXPECT_FALSE(Find<QLabel>(window_, 1155)->pixmap().isNull());
    window_.PostClose();
    QCoreApplication::processEvents();
}

// A worker reporting as fast as it can is not held up by the window: its last figures are
// on the screen within a few repaints after it stops.
TEST_F(ProgressDialogTest, FloodOfReportsEndsWithTheLastFiguresShown) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        while (!window_.HasWindow()) std::this_thread::sleep_for(2ms);
        progress_.SetTotal(200000);
        for (int32_t i = 0; i < 200000; ++i) {
            progress_.SetCurrentPercent(i % 101);
            progress_.StepTotal();
        }
        done = true;
    });
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (done && CountLine() == "200000 of 200000 files") window_.PostClose();
    });
    closer.start(10);
    window_.RunModal();
    worker.join();
    EXPECT_EQ(Bar(1016)->value(), 200000);
    EXPECT_EQ(Bar(1015)->value(), 199999 % 101);
}

}  // namespace
}  // namespace knr

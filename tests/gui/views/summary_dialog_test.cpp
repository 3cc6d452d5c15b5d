// The summary window: status by the log's flags, the log controls only with a log file, the
// remembered "ShredLog" box, OK shredding the log when ticked, and Escape or the close box
// changing nothing.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <thread>

#include "foundation/settings_store.h"
#include "gui/views/gui_fixture.h"
#include "log/log_paths.h"
#include "log/log_services.h"
#include "ui/pictures.h"
#include "ui/summary_dialog.h"

namespace knr {
namespace {

using View = SummaryDialogView;

// The two callbacks record the paths the summary asks to shred and to open (opening answers 0), so
// no file is touched or opened.
class SummaryDialogTest : public test::GuiTest {
protected:
    ui::SummaryDialog window_;
    std::vector<std::string> shredded_;
    std::vector<std::string> opened_;
    // summary_ takes window_ by reference, so it must be declared after it: members are built in
    // declaration order.
    CKNRSummary summary_{window_, ServiceTexts(), 0, [this](const std::string& path) { shredded_.push_back(path); },
                         [this](const std::string& path) {
                             opened_.push_back(path);
                             return 0;
                         }};

    // Log path and status go in before OnInitDialog, which the tests show decides what is visible
    // and shown from them; Connect wires the window's buttons to summary_.
    void Open(const std::string& logPath, bool anySuccess, bool anyFailure) {
        summary_.SetLogPath(logPath);
        summary_.SetStatus(anySuccess, anyFailure);
        window_.Connect(summary_);
        summary_.OnInitDialog();
        window_.show();
    }
    // Reads and writes go to the same store scope and key, so a test sees exactly what OK stored;
    // the user hive is new for each test, so nothing stays from an earlier one.
    static NumberRead StoredChoice() {
        return SettingsStore::ReadNumber(false, LogSettingsKey(ServiceTexts()), "ShredLog");
    }
    static void StoreChoice(int32_t value) {
        SettingsStore::WriteNumber(value, false, LogSettingsKey(ServiceTexts()), "ShredLog");
    }
    QCheckBox* Box() { return Find<QCheckBox>(window_, View::kShredLogBox); }
    QString Text(int32_t id) { return Find<QLabel>(window_, id)->text(); }
    void Click(int32_t id) { QTest::mouseClick(Find<QWidget>(window_, id), Qt::LeftButton); }
};

TEST_F(SummaryDialogTest, PictureHeadingAndTextFollowTheStatusFlags) {
    struct Case {
        bool anySuccess, anyFailure;
        const char *picture, *heading, *text;
    };
    // Both flags false falls into the same failed case as failure alone.
    const Case cases[] = {
        {true, false, "summary_success", "Operation successful", "Every item was shredded."},
        {true, true, "summary_with_errors", "Completed with errors", "Some items could not be shredded."},
        {false, true, "summary_failed", "Operation failed", "The operation failed."},
        {false, false, "summary_failed", "Operation failed", "The operation failed."},
    };
    for (const Case& c : cases) {
        // Each case uses a fresh, never shown window and a summary with empty callbacks;
        // OnInitDialog alone fills the labels and picture.
        ui::SummaryDialog window;
        CKNRSummary summary(window, ServiceTexts(), 0, {}, {});
        summary.SetStatus(c.anySuccess, c.anyFailure);
        summary.OnInitDialog();
        EXPECT_EQ(window.findChild<QLabel*>("ctl1146")->text().toStdString(), c.heading);
        // Only the start is compared, so the status text may carry more after it.
        EXPECT_TRUE(window.findChild<QLabel*>("ctl1033")->text().startsWith(c.text));
        const QImage shown = window.findChild<QLabel*>("ctl1031")->pixmap().toImage();
        EXPECT_FALSE(shown.isNull());
        EXPECT_EQ(shown, ui::ResourcePicture(c.picture).toImage()) << c.picture;
        EXPECT_EQ(window.windowTitle(), "Summary");
    }
}

TEST_F(SummaryDialogTest, WithoutLogFileOnlyStatusAndOkAreShown) {
    // An empty log path hides all four log controls; OK then ends the window without asking to
    // shred anything.
    Open("", true, false);
    for (int32_t id : {View::kViewLogHint, View::kViewLogButton, View::kShredLogBox, View::kShredLogLabel})
        EXPECT_TRUE(Find<QWidget>(window_, id)->isHidden()) << id;
    for (int32_t id : {View::kStatusPicture, View::kHeading, View::kStatusText, View::kOkButton})
        EXPECT_FALSE(Find<QWidget>(window_, id)->isHidden()) << id;
    Click(View::kOkButton);
    EXPECT_TRUE(shredded_.empty());
    EXPECT_FALSE(window_.isVisible());
}

TEST_F(SummaryDialogTest, RememberedChoiceTicksTheBoxAndOkShredsTheLog) {
    // A stored 1 makes the box open ticked.
    StoreChoice(1);
    Open("/logs/run.html", true, false);
    EXPECT_FALSE(Find<QWidget>(window_, View::kViewLogButton)->isHidden());
    EXPECT_TRUE(Box()->isChecked());
    Click(View::kViewLogButton);
    EXPECT_EQ(opened_, std::vector<std::string>{"/logs/run.html"});
    EXPECT_TRUE(window_.isVisible());  // viewing the log keeps the summary open
    Click(View::kOkButton);
    // OK writes the box state back and, with the box ticked, passes the log path to the shred
    // callback once.
    EXPECT_EQ(StoredChoice().value, 1);
    EXPECT_EQ(shredded_, std::vector<std::string>{"/logs/run.html"});
}

// The label toggles the box; clearing it and OK stores 0, and the next summary opens clear.
TEST_F(SummaryDialogTest, ClearedBoxIsStoredAndTheNextSummaryOpensClear) {
    StoreChoice(1);
    Open("/logs/run.html", true, true);
    // Clicking the label flips the box from its remembered tick to clear.
    Click(View::kShredLogLabel);
    EXPECT_FALSE(Box()->isChecked());
    Click(View::kOkButton);
    EXPECT_EQ(StoredChoice().value, 0);
    EXPECT_TRUE(shredded_.empty());

    ui::SummaryDialog next;
    // A fresh summary with a log path reads the stored 0, so its box opens clear.
    CKNRSummary again(next, ServiceTexts(), 0, {}, {});
    again.SetLogPath("/logs/run.html");
    again.OnInitDialog();
    EXPECT_FALSE(next.findChild<QCheckBox*>("ctl1056")->isChecked());
}

TEST_F(SummaryDialogTest, EscapeAndTheCloseBoxChangeNothing) {
    for (bool escape : {true, false}) {
        ui::SummaryDialog window;
        CKNRSummary summary(window, ServiceTexts(), 0, [this](const std::string& p) { shredded_.push_back(p); }, {});
        summary.SetLogPath("/logs/run.html");
        window.Connect(summary);
        summary.OnInitDialog();
        window.show();
        // The box is ticked by hand, yet neither Escape nor close stores the choice or shreds:
        // found stays false because this test's hive never had a value.
        window.findChild<QCheckBox*>("ctl1056")->setChecked(true);
        if (escape)
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            window.close();
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_FALSE(StoredChoice().found);
    EXPECT_TRUE(shredded_.empty());
}

// The summary OperationLog::Finish shows, here for a log finished on a worker thread: it
// appears on the main thread, and ticked and confirmed, the real engine shreds the log file.
TEST_F(SummaryDialogTest, PresenterShredsTheLogFileWithTheEngine) {
    // A real file in the per-test home, so its removal by the engine can be checked afterwards.
    const std::string log = home_.Write("logs/run.html", "<html>log</html>");
    StoreChoice(1);
    QTimer clicker;
    // Presses OK in any visible top-level window; with the stored 1 the box opens ticked, so OK
    // asks for the log to be shredded.
    QObject::connect(&clicker, &QTimer::timeout, [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* ok = top->findChild<QPushButton*>("ctl1"); ok != nullptr && top->isVisible()) ok->click();
        }
    });
    clicker.start(10);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // done is set only after ShowSummary returns on the worker thread, which the test expects
        // to happen once OK has ended the summary.
        ui::SummaryPresenter().ShowSummary(log, true, false);
        done = true;
    });
    // WaitUntil keeps the main event loop running (up to 20 seconds), which lets the summary
    // appear on the main thread and the clicker press OK.
    ASSERT_TRUE(WaitUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_FALSE(std::filesystem::exists(log));
}

}  // namespace
}  // namespace knr

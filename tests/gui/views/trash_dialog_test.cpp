// The trash dialog under Qt's offscreen platform on a sandboxed trash, with the real engine,
// progress window and summary: the wait window while the trash is read, rows and sizes, the
// totals as boxes change, select-all like the first row, the method buttons for the preset
// and "HideQuickShred", an empty trash, every item picked (the trash is emptied) against some
// picked (the rest stays), an aborted job (nothing emptied), and a trash of 10,000 items
// listed without a widget per row.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fcntl.h>
#include <unistd.h>

#include "foundation/wait_window.h"
#include "gui/views/gui_fixture.h"
#include "log/log_hash.h"
#include "recycle/recycle_bin_dialog.h"
#include "shred/progress_window.h"
#include "ui/progress_dialog.h"
#include "ui/recycle_bin_dialog.h"
#include "ui/summary_dialog.h"

namespace knr {
namespace {

using View = RecycleBinDialogView;
namespace fs = std::filesystem;

// Each test gets a temporary root that holds the XDG data home and its Trash folder, a mount table
// and the hives, all reached through environment variables. logic_ is declared after window_
// because its initializer takes window_, so it is also destroyed first.
class TrashDialogTest : public test::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The data home is made even when a test trashes nothing, as the empty-trash test does;
        // the Trash folder under it then does not exist.
        fs::create_directories(DataHome());
        // A single mount whose mount point is the root, so every sandbox path, the trash included,
        // lies on one device. The previous-versions test expects the letter C for that device.
        root_.Write("mounts", "fixture-c " + root_.Path() + " ext4 rw 0 0\n");
        env_.Set("XDG_DATA_HOME", DataHome());
        env_.Set("HOME", root_ / "home");
        env_.Set("KNR_MOUNT_TABLE", root_ / "mounts");
        env_.Set("KNR_FAKE_PVG_RECORD", root_ / "letters");
        env_.Set("KNR_FAKE_PVG_ANSWER", "0");
        // Sets the default hive: no extra settings and preset method 0. A test that needs another
        // preset calls UseMachineHive again before it builds its dialog.
        UseMachineHive("");
        // Sets "LeavePV" to 1 so jobs skip the previous-versions step. The previous-versions test
        // overwrites this file with a hive that has only its header.
        home_.Write("user.reg",
                    "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Tolvane\\"
                    "Kelnor Shredder\\Shredding]\n\"LeavePV\"=dword:00000001\n");
        // The engine shows the real progress dialog, and summaries go through summary_. The wait
        // window is not shown: only its message is recorded in waitTexts_. TearDown removes these
        // hooks, so none still points at this fixture once it is gone.
        InstallProgressWindowFactory([] { return std::make_unique<ui::ProgressDialog>(); });
        InstallSummaryView(&summary_);
        InstallWaitWindowPresenter([this](const WaitWindowTexts& texts) { waitTexts_.push_back(texts.message); });
    }
    void TearDown() override {
        InstallWaitWindowPresenter({});
        InstallSummaryView(nullptr);
        InstallProgressWindowFactory({});
    }

    std::string DataHome() const { return root_ / "home/.local/share"; }
    std::string Trash() const { return DataHome() + "/Trash"; }
    std::string Logs() const { return root_ / "logs"; }

    // The machine hive: the modules and the template of the build (the previous-versions
    // module a stand-in that notes the drive letters it gets), the sandbox's log folder, and
    // extra lines under the product's "Settings" key. The user hive sets "LeavePV".
    void UseMachineHive(const std::string& settings, int32_t presetMethod = 0) {
        char method[16];
        // "%08x" gives the eight hex digits that the .reg dword syntax takes: preset 8 becomes
        // "00000008". The 16-byte buffer holds those digits and the terminator.
        std::snprintf(method, sizeof method, "%08x", presetMethod);
        const std::string product = "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Kelnor Shredder";
        // KNR_BIN_DIR and KNR_FAKE_PVG_DIR are joined to the neighbouring literals at compile
        // time. settings is placed on its own line under the Settings key, so a value such as
        // "HideQuickShred" lands there.
        root_.Write("machine.reg",
                    "Windows Registry Editor Version 5.00\n\n"
                    "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n"
                    "\"KNRLanguage.dll\"=\"" KNR_BIN_DIR "\"\n\"KNRResource.dll\"=\"" KNR_BIN_DIR
                    "\"\n\"KNRShredding.dll\"=\"" KNR_BIN_DIR "\"\n\"KNRPVG.dll\"=\"" KNR_FAKE_PVG_DIR "\"\n\n" +
                        product + "\\Settings]\n\"TemplatePath\"=\"" KNR_BIN_DIR "/template\"\n" + "\"LogPath\"=\"" +
                        Logs() + "\"\n" + settings + "\n" + product + "\\Shredding]\n\"ShredAlgo\"=dword:" + method +
                        "\n");
        // Only the file is replaced here; a dialog built after this call picks up the new method
        // and settings, as the method-button test relies on.
        env_.Set("KNR_MACHINE_HIVE", root_ / "machine.reg");
    }

    // files/NAME with content and its record.
    void Trashed(const std::string& name, const std::string& content, const std::string& formerPath) {
        root_.Write("home/.local/share/Trash/files/" + name, content);
        // The former path is written as given, so percent escapes stay encoded for the dialog to
        // decode: "/home/user/a%20b.txt" is listed as "a b.txt" in "/home/user".
        root_.Write("home/.local/share/Trash/info/" + name + ".trashinfo",
                    "[Trash Info]\nPath=" + formerPath + "\nDeletionDate=2024-05-06T07:08:09\n");
    }
    // a.txt (10 bytes), big.bin (2 MiB), dir (files of 10, 20 and 30 bytes), in that order.
    void FillTrash() {
        Trashed("a.txt", std::string(10, 'a'), "/home/user/a%20b.txt");
        Trashed("big.bin", std::string(2 * 1048576, 'b'), "/home/user/big.bin");
        for (int i = 1; i <= 3; ++i) {
            root_.Write("home/.local/share/Trash/files/dir/f" + std::to_string(i), std::string(i * 10, 'd'));
        }
        // The record for dir has no DeletionDate line.
        root_.Write("home/.local/share/Trash/info/dir.trashinfo", "[Trash Info]\nPath=/home/user/dir\n");
        // 60 is 10 + 20 + 30, the bytes of the three files in dir. The list shows 60 / 1024
        // rounded down, which is "0 KB".
        root_.Write("home/.local/share/Trash/directorysizes", "60 1700000000 dir\n");
    }
    std::vector<std::string> Names(const std::string& folder) const {
        std::vector<std::string> names;
        std::error_code error;
        // The error_code overload turns a missing folder into an empty list instead of an
        // exception. Sorting makes the comparisons independent of directory order.
        for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    void Open() {
        // The view is connected before OnInitDialog reads the trash and fills the list; the window
        // is shown last.
        window_.Connect(logic_);
        logic_.OnInitDialog();
        window_.show();
    }
    QString Text(int32_t id) const { return Find<QLabel>(window_, id)->text(); }
    QAbstractButton* Button(int32_t id) const { return Find<QAbstractButton>(window_, id); }
    QTableView* List() const { return Find<QTableView>(window_, View::kList); }
    QString Cell(int row, int column) const { return List()->model()->index(row, column).data().toString(); }
    void Key(int row, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The row is made current through column 1, so Space toggles that row's mark and Ctrl+A
        // acts with that row current.
        List()->setCurrentIndex(List()->model()->index(row, 1));
        QTest::keyClick(List(), key, modifiers);
    }

    // Calls action with the first visible top-level window of type W as soon as one shows
    // during this test.
    template <typename W>
    void WhenShown(std::function<void(W&)> action) {
        // Timers are children of timers_, so any that never fire are deleted with the fixture. A
        // timer polls only while Qt processes events, for instance inside windows opened during
        // the click.
        auto* timer = new QTimer(&timers_);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* window = dynamic_cast<W*>(widget);
                if (window == nullptr || !window->isVisible()) continue;
                // The timer is stopped, and its deletion deferred, before the action runs. An
                // action that opens its own event loop is therefore not re-entered by the same
                // timer, and the timer is not freed inside its own slot.
                timer->stop();
                timer->deleteLater();
                action(*window);
                return;
            }
        });
        timer->start(5);
    }
    // OK, with the summary closed by its OK once it shows.
    void Shred() {
        // Armed before the click, so it is already polling when the summary appears while the
        // click is being handled.
        WhenShown<ui::SummaryDialog>(
            [](ui::SummaryDialog& summary) { Find<QAbstractButton>(summary, SummaryDialogView::kOkButton)->click(); });
        QTest::mouseClick(Button(View::kOkButton), Qt::LeftButton);
    }
    std::vector<std::string> LogFiles() const {
        std::vector<std::string> logs;
        for (const std::string& name : Names(Logs())) {
            // Only .html files in the log folder count as logs.
            if (name.ends_with(".html")) logs.push_back(Logs() + "/" + name);
        }
        return logs;
    }

    test::TempFolder root_;
    test::ScopedEnv env_;
    QObject timers_;
    ui::SummaryPresenter summary_;
    std::vector<std::string> waitTexts_;
    ui::CKNRRBContents window_;
    RecycleBinDialog logic_{window_, 0};
};

TEST_F(TrashDialogTest, RowsTotalsSpaceAndSelectAllLikeTheFirstRow) {
    FillTrash();
    Open();
    // The wait window was presented exactly once, with the trash-reading message.
    EXPECT_EQ(waitTexts_, std::vector<std::string>{"The trash is being read. Please wait."});
    ASSERT_EQ(List()->model()->rowCount(), 3);
    EXPECT_EQ(Cell(0, 0), "a b.txt");
    EXPECT_EQ(Cell(0, 1), "/home/user");
    EXPECT_EQ(Cell(1, 2), "2048 KB");
    // dir's 60 bytes round down to 0 KB.
    EXPECT_EQ(Cell(2, 2), "0 KB");
    // Files inside folders are counted: 1 + 1 + 3 = 5. The bytes are 10 + 2,097,152 + 60 =
    // 2,097,222, shown as 2 MB.
    EXPECT_EQ(Text(View::kTotals), "5 files selected, 2 MB in all");
    EXPECT_EQ(Button(View::kOkButton)->text(), "Shred");
    EXPECT_TRUE(static_cast<QPushButton*>(Button(View::kOkButton))->isDefault());

    Key(1, Qt::Key_Space);  // big.bin cleared
    EXPECT_EQ(List()->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Without big.bin: 4 files and 70 bytes, which is 0 MB.
    EXPECT_EQ(Text(View::kTotals), "4 files selected, 0 MB in all");
    // Row 0 is still marked, so Ctrl+A marks every row, big.bin included.
    Key(1, Qt::Key_A, Qt::ControlModifier);  // the first row is marked: every row marked
    EXPECT_EQ(Text(View::kTotals), "5 files selected, 2 MB in all");
    EXPECT_EQ(List()->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    Key(0, Qt::Key_Space);
    // Row 0 is now clear, so Ctrl+A clears every row even though row 2 is current.
    Key(2, Qt::Key_A, Qt::ControlModifier);  // the first row is clear: every row clear
    EXPECT_EQ(Text(View::kTotals), "0 files selected, 0 MB in all");
    EXPECT_FALSE(Button(View::kOkButton)->isEnabled());
    // Calling OnOk directly gets past the disabled button.
    logic_.OnOk();  // nothing marked: nothing happens, the dialog stays
    EXPECT_FALSE(logic_.Outcome().has_value());
    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(Names(Trash() + "/files"), (std::vector<std::string>{"a.txt", "big.bin", "dir"}));
}

// Tab goes list, method buttons, Shred, Cancel; Escape, and Return on a focused Cancel,
// close the dialog without shredding.
TEST_F(TrashDialogTest, KeyboardTabOrderEscapeAndReturnOnCancelShredNothing) {
    FillTrash();
    Open();
    window_.activateWindow();
    EXPECT_EQ(List()->accessibleName(), "These items are in the trash. Tick the ones to shred.");
    List()->setFocus();
    EXPECT_TRUE(WaitUntil([this] { return List()->hasFocus(); }));
    // Walks the focus chain, skipping widgets that take no Tab focus or are hidden.
    const auto nextTabStop = [](QWidget* widget) {
        do {
            widget = widget->nextInFocusChain();
        } while (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisible());
        return widget;
    };
    EXPECT_EQ(nextTabStop(List()), Button(View::kMethodZero));
    // Only the ends of the method group are checked, from the eight button to Shred.
    EXPECT_EQ(nextTabStop(Button(View::kMethodEight)), Button(View::kOkButton));
    EXPECT_EQ(nextTabStop(Button(View::kOkButton)), Button(View::kCancelButton));

    // Escape on the list rejects and hides the dialog.
    QTest::keyClick(List(), Qt::Key_Escape);
    EXPECT_EQ(window_.result(), QDialog::Rejected);
    EXPECT_FALSE(window_.isVisible());

    window_.show();
    WhenShown<ui::SummaryDialog>([](ui::SummaryDialog& summary) { summary.close(); });  // should Shred run
    Button(View::kCancelButton)->setFocus();
    QTest::keyClick(Button(View::kCancelButton), Qt::Key_Return);
    EXPECT_EQ(window_.result(), QDialog::Rejected);
    EXPECT_FALSE(logic_.Outcome().has_value());
    EXPECT_EQ(Names(Trash() + "/files"), (std::vector<std::string>{"a.txt", "big.bin", "dir"}));
    // No log file means no job was started.
    EXPECT_TRUE(LogFiles().empty());
}

TEST_F(TrashDialogTest, MethodButtonsFollowThePresetAndHideQuickShredHidesThem) {
    struct Case {
        int32_t preset;
        bool hide;
        int32_t selected;
        const char* middle;
    };
    // Presets 0 and 8 select their own buttons and leave the middle button with the recommended
    // label. Preset 3 selects the middle button, whose label then names the preset's method.
    for (const Case& c : {Case{0, false, View::kMethodZero, "Recommended (3 passes)"},
                          Case{8, false, View::kMethodEight, "Recommended (3 passes)"},
                          Case{3, false, View::kMethodPreset, "DoD 5220.22-M (E) (3 passes)"},
                          Case{3, true, View::kMethodPreset, "DoD 5220.22-M (E) (3 passes)"}}) {
        // A fresh window and logic are built for each case, after the hive is rewritten.
        UseMachineHive(c.hide ? "\"HideQuickShred\"=dword:00000001" : "", c.preset);
        ui::CKNRRBContents window;
        RecycleBinDialog logic(window, 0);
        window.Connect(logic);
        logic.OnInitDialog();
        window.show();
        EXPECT_TRUE(Find<QAbstractButton>(window, c.selected)->isChecked()) << c.preset;
        EXPECT_EQ(Find<QAbstractButton>(window, View::kMethodPreset)->text(), c.middle) << c.preset;
        // "HideQuickShred" hides the question and the eight button, while the totals stay visible.
        EXPECT_EQ(Find<QWidget>(window, View::kQuestion)->isVisible(), !c.hide) << c.preset;
        EXPECT_EQ(Find<QWidget>(window, View::kMethodEight)->isVisible(), !c.hide) << c.preset;
        EXPECT_TRUE(Find<QWidget>(window, View::kTotals)->isVisible());
        // click() works on the hidden button too, so the chosen method still changes.
        Find<QAbstractButton>(window, View::kMethodEight)->click();
        EXPECT_EQ(window.SelectedMethod(), MethodChoice::Eight);
    }
}

TEST_F(TrashDialogTest, EmptyTrashListsNothingAndShredsNothing) {
    Open();
    EXPECT_EQ(List()->model()->rowCount(), 0);
    EXPECT_EQ(Text(View::kTotals), "0 files selected, 0 MB in all");
    EXPECT_FALSE(Button(View::kOkButton)->isEnabled());
    logic_.OnOk();
    EXPECT_FALSE(logic_.Outcome().has_value());
    EXPECT_TRUE(LogFiles().empty());
}

TEST_F(TrashDialogTest, EveryItemPickedShredsThemAndEmptiesTheTrash) {
    FillTrash();
    Open();
    Shred();
    // All three rows are marked on opening, so shredding them empties the trash and also removes
    // directorysizes.
    ASSERT_TRUE(logic_.Outcome().has_value());
    EXPECT_EQ(logic_.Outcome()->itemsShredded, 3);
    EXPECT_TRUE(logic_.Outcome()->emptied);
    EXPECT_EQ(window_.result(), QDialog::Accepted);
    EXPECT_FALSE(window_.isVisible());
    EXPECT_TRUE(Names(Trash() + "/files").empty());
    EXPECT_TRUE(Names(Trash() + "/info").empty());
    EXPECT_FALSE(fs::exists(Trash() + "/directorysizes"));
    const std::vector<std::string> logs = LogFiles();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(VerifyLogFile(logs[0]));
    // The single log passes VerifyLogFile and names big.bin.
    EXPECT_NE(test::ReadFile(logs[0]).find("big.bin"), std::string::npos);
    EXPECT_FALSE(fs::exists(root_ / "letters"));  // "LeavePV": no previous-versions step
}

// Without "LeavePV" the job ends with the offer, for the drive the trash lies on.
TEST_F(TrashDialogTest, PreviousVersionsAreOfferedForTheDriveOfTheShreddedItems) {
    // A hive with only its header leaves "LeavePV" unset.
    home_.Write("user.reg", "Windows Registry Editor Version 5.00\n");
    FillTrash();
    Open();
    Shred();
    ASSERT_TRUE(logic_.Outcome().has_value());
    EXPECT_EQ(test::ReadFile(root_ / "letters"), "C" + std::string(24, '\0'));
}

TEST_F(TrashDialogTest, SomeItemsPickedShredsThoseAndLeavesTheRest) {
    FillTrash();
    Open();
    // Clearing dir keeps its files, its record and its directorysizes line.
    Key(2, Qt::Key_Space);  // dir stays
    Shred();
    ASSERT_TRUE(logic_.Outcome().has_value());
    EXPECT_EQ(logic_.Outcome()->itemsShredded, 2);
    EXPECT_FALSE(logic_.Outcome()->emptied);
    EXPECT_EQ(Names(Trash() + "/files"), std::vector<std::string>{"dir"});
    EXPECT_EQ(Names(Trash() + "/info"), std::vector<std::string>{"dir.trashinfo"});
    EXPECT_TRUE(fs::exists(Trash() + "/directorysizes"));
}

TEST_F(TrashDialogTest, AbortStopsTheJobAndNothingIsEmptied) {
    // Six 4 MiB files, 24 MiB in all.
    for (int i = 0; i < 6; ++i) Trashed("big" + std::to_string(i), std::string(4 * 1048576, 'x'), "/home/user/big");
    Open();
    Button(View::kMethodEight)->click();  // 35 passes: time to press abort
    WhenShown<ui::ProgressDialog>([this](ui::ProgressDialog& progress) {
        auto* abort = Find<QAbstractButton>(progress, 1107);
        // The click is made only once the abort button is visible.
        WaitUntil([abort] { return abort->isVisible(); });
        abort->click();
        EXPECT_FALSE(abort->isEnabled());  // pressed once
    });
    Shred();
    ASSERT_TRUE(logic_.Outcome().has_value());
    EXPECT_TRUE(logic_.Outcome()->aborted);
    EXPECT_FALSE(logic_.Outcome()->emptied);
    // Fewer than six items were shredded, and the trash was not emptied.
    EXPECT_LT(logic_.Outcome()->itemsShredded, 6);
    EXPECT_FALSE(Names(Trash() + "/files").empty());
    EXPECT_EQ(LogFiles().size(), 1u);  // the log is finished all the same
}

void WriteQuickly(const std::string& path, const std::string& content) {
    // Plain POSIX calls keep the creation of 20,000 files short. An ASSERT in a void function only
    // returns from it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    ::close(fd);
}

long ResidentKiB() {
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        // The second field of /proc/self/statm is the number of resident pages. If the file is
        // unreadable or malformed, the result is 0.
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    // Pages times KiB per page: 1,000 pages of 4,096 bytes give 4,000 KiB.
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// 10,000 items: one model over the rows, no widget per row, memory a few MiB.
TEST_F(TrashDialogTest, TenThousandItemsListWithoutAWidgetPerRow) {
    constexpr int kItems = 10000;
    fs::create_directories(Trash() + "/files");
    fs::create_directories(Trash() + "/info");
    const std::string record = "[Trash Info]\nPath=/home/user/docs/item.txt\nDeletionDate=2024-05-06T07:08:09\n";
    for (int i = 0; i < kItems; ++i) {
        const std::string name = "item" + std::to_string(i) + ".txt";
        WriteQuickly(Trash() + "/files/" + name, "x");
        WriteQuickly(Trash() + "/info/" + name + ".trashinfo", record);
    }
    // Measured after the files are written, so only the dialog's own growth counts.
    const long before = ResidentKiB();
    const auto start = std::chrono::steady_clock::now();
    Open();
    // Lets queued work finish before the time and memory are measured.
    QApplication::processEvents();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    std::printf("[ measured ] 10,000 trashed items read, counted and listed in %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
    EXPECT_EQ(List()->model()->rowCount(), kItems);
    // 10,000 one-byte files make 10,000 bytes, which is 0 MB.
    EXPECT_EQ(Text(View::kTotals), "10000 files selected, 0 MB in all");
    // Fewer than 100 child widgets for 10,000 rows shows that the rows are not widgets.
    EXPECT_LT(window_.findChildren<QWidget*>().size(), 100);
    EXPECT_LT(ResidentKiB() - before, 48 * 1024);
}

}  // namespace
}  // namespace knr

// The shred dialog's window on Qt's offscreen platform: the command line's existing paths
// listed and missing ones not, a dropped desktop link listing its folder, the same file
// added and dropped kept once, the method buttons for the presets 0 and 8 and hidden by
// "HideQuickShred", "Shred" with an empty list doing nothing, the keyboard (default button,
// tab order, Delete and Backspace, Escape), ten thousand dropped files removed at once, long
// counting showing the wait window, and "Shred" running the job with the real progress window.
#include <QAbstractButton>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>

#include "gui/views/gui_fixture.h"
#include "log/log_hash.h"
#include "shred/progress_window.h"
#include "ui/progress_dialog.h"
#include "ui/shred_dialog.h"
#include "ui/wait_window.h"

namespace knr {
namespace {

using View = ShredDialogView;

class ShredDialogWindowTest : public test::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        env_.Set("XDG_DATA_HOME", home_ / "data");
        Settings(3, false);
    }

    // The machine-wide hive: the modules, the log template, the method preset and
    // "HideQuickShred".
    void Settings(int32_t preset, bool hide) {
        const std::string hive =
            home_.Write("machine.reg",
                        "Windows Registry Editor Version 5.00\n\n"
                        "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n"
                        "\"KNRLanguage.dll\"=\"" KNR_BIN_DIR "\"\n\"KNRResource.dll\"=\"" KNR_BIN_DIR
                        "\"\n"
                        "\"KNRShredding.dll\"=\"" KNR_BIN_DIR
                        "\"\n\n"
                        "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Kelnor Shredder\\Shredding]\n"
                        "\"ShredAlgo\"=dword:0000000" +
                            std::to_string(preset) +
                            "\n\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Kelnor Shredder\\Settings]\n"
                            "\"TemplatePath\"=\"" KNR_BIN_DIR
                            "/template\"\n"
                            "\"HideQuickShred\"=dword:0000000" +
                            std::string(hide ? "1" : "0") + "\n");
        env_.Set("KNR_MACHINE_HIVE", hive);
    }

    std::unique_ptr<ui::ShredDialog> Open(std::vector<std::string> items = {"knrshred", "/s"}) {
        items_ = std::move(items);
        auto window = std::make_unique<ui::ShredDialog>(TextService::Instance().CurrentLanguage(), 1, items_);
        window->Dialog().OnInitDialog();
        window->show();
        return window;
    }

    std::string Work(const std::string& name) { return home_ / ("work/" + name); }
    std::string MakeFile(const std::string& name) { return home_.Write("work/" + name, "secret " + name); }

    static QString Cell(const ui::ShredDialog& window, int row, int column) {
        return window.List()->model()->index(row, column).data().toString();
    }
    static void Drop(ui::ShredDialog& window, const std::string& uriList) {
        QMimeData mime;
        mime.setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(uriList));
        QWidget* target = window.List()->viewport();
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
    }
    static QAbstractButton* Button(const QWidget& window, int32_t id) { return Find<QAbstractButton>(window, id); }

    test::ScopedEnv env_;
    std::vector<std::string> items_;
};

TEST_F(ShredDialogWindowTest, CommandLineDropsAndDuplicates) {
    const std::string file = MakeFile("report.txt");
    std::filesystem::create_directories(Work("Photos 2024"));
    home_.Write("work/photos.desktop",
                "[Desktop Entry]\nType=Link\nName=Photos\nURL=file://" + Work("Photos%202024") + "\n");
    auto window = Open({"knrshred", "/s", file, Work("missing.txt")});
    ASSERT_EQ(window->List()->model()->rowCount(), 1);
    EXPECT_EQ(Cell(*window, 0, 0), "report.txt");
    const std::string work = std::filesystem::canonical(Work("")).string();
    EXPECT_EQ(Cell(*window, 0, 1).toStdString(), work);
    EXPECT_EQ(window->List()->model()->headerData(1, Qt::Horizontal).toString(), "Folder");
    EXPECT_FALSE(window->List()->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());

    Drop(*window, "file://" + Work("photos.desktop") + "\r\nfile://" + file + "\r\n");
    ASSERT_EQ(window->List()->model()->rowCount(), 2);
    EXPECT_EQ(Cell(*window, 0, 0), "Photos 2024");
    EXPECT_EQ(Cell(*window, 1, 0), "report.txt");
}

// Presets 0 and 8 check their own button and put "Recommended" in the middle, which shreds
// with method 12; "HideQuickShred" hides the area and makes the window shorter.
TEST_F(ShredDialogWindowTest, MethodButtonsAndHiddenArea) {
    for (int32_t preset : {0, 8}) {
        Settings(preset, false);
        auto window = Open();
        const int32_t own = preset == 0 ? View::kMethodZero : View::kMethodEight;
        EXPECT_TRUE(Button(*window, own)->isChecked()) << preset;
        EXPECT_FALSE(Button(*window, View::kMethodPreset)->isChecked()) << preset;
        EXPECT_EQ(Button(*window, View::kMethodPreset)->text(), "Recommended (3 passes)");
        EXPECT_EQ(window->Dialog().ChosenAlgorithm(), preset);
        QTest::mouseClick(Button(*window, View::kMethodPreset), Qt::LeftButton);
        EXPECT_FALSE(Button(*window, own)->isChecked()) << preset;
        EXPECT_EQ(window->Dialog().ChosenAlgorithm(), 12) << preset;
    }
    Settings(0, false);
    const int fullHeight = Open()->sizeHint().height();
    Settings(0, true);
    auto hidden = Open();
    for (int32_t id : {View::kMethodZero, View::kMethodPreset, View::kMethodEight, View::kQuestion})
        EXPECT_TRUE(Find<QWidget>(*hidden, id)->isHidden()) << id;
    EXPECT_LT(hidden->sizeHint().height(), fullHeight - 40);
    EXPECT_EQ(hidden->Dialog().ChosenAlgorithm(), 12);
}

// Shred is the default button and an empty list makes it do nothing; Tab walks list, the
// three list buttons, the method buttons (as one stop: arrows move within), Shred and Cancel;
// Delete and Backspace remove the selected rows; Escape cancels; Return presses a focused
// button.
TEST_F(ShredDialogWindowTest, KeyboardAndEmptyList) {
    auto window = Open();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* shred = Find<QPushButton>(*window, View::kShred);
    EXPECT_TRUE(shred->isDefault());
    QTest::keyClick(window->List(), Qt::Key_Return);
    QTest::mouseClick(shred, Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->List()->accessibleName().isEmpty());
    EXPECT_EQ(shred->accessibleName(), "Shred");

    window->List()->setFocus();
    QStringList order;
    for (int i = 0; i < 7; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, QStringList({"ctl1001", "ctl1007", "ctl1006", "ctl1156", "ctl1052", "ctl1", "ctl2"}));
    EXPECT_EQ(QApplication::focusWidget(), window->List());

    for (const char* name : {"a", "b", "c"}) window->Dialog().AddPath(MakeFile(name));
    window->List()->selectRow(0);
    QTest::keyClick(window->List(), Qt::Key_Delete);
    EXPECT_EQ(window->List()->model()->rowCount(), 2);
    window->List()->selectRow(1);
    QTest::keyClick(window->List(), Qt::Key_Backspace);
    ASSERT_EQ(window->List()->model()->rowCount(), 1);
    EXPECT_EQ(Cell(*window, 0, 0), "b");

    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_TRUE(std::filesystem::exists(Work("b")));

    // Return presses the focused button: here Cancel, not the default Shred.
    auto second = Open({"knrshred", "/s", Work("b")});
    QApplication::setActiveWindow(second.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(second.get()));
    Find<QPushButton>(*second, View::kCancel)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(second->result(), QDialog::Rejected);
    EXPECT_TRUE(std::filesystem::exists(Work("b")));
}

// Ten thousand dropped files come in one drop and go with one key.
TEST_F(ShredDialogWindowTest, TenThousandDroppedFilesListAndGoAtOnce) {
    std::filesystem::create_directories(Work("many"));
    std::string uriList;
    for (int i = 0; i < 10000; ++i) {
        const std::string path = Work("many/f" + std::to_string(i));
        std::ofstream(path) << i;
        uriList += "file://" + path + "\r\n";
    }
    auto window = Open();
    Drop(*window, uriList);
    ASSERT_EQ(window->List()->model()->rowCount(), 10000);
    EXPECT_EQ(Cell(*window, 0, 0), "f9999");
    window->List()->selectAll();
    QTest::keyClick(window->List(), Qt::Key_Delete);
    EXPECT_EQ(window->List()->model()->rowCount(), 0);
    EXPECT_EQ(window->Dialog().List().RowCount(), 0u);
}

// The visible wait window, or null.
ui::WaitWindow* ShownWaitWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* wait = dynamic_cast<ui::WaitWindow*>(widget); wait != nullptr && wait->isVisible()) return wait;
    }
    return nullptr;
}

// Counting that takes long shows the wait window while the dialog takes no input, and both
// are as before once it is done; counting that is over at once shows none.
TEST_F(ShredDialogWindowTest, LongCountingShowsTheWaitWindow) {
    auto window = Open();
    std::atomic<bool> seen{false};
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        ui::WaitWindow* wait = ShownWaitWindow();
        if (wait == nullptr || seen) return;
        EXPECT_EQ(wait->windowTitle(), "Counting files");
        EXPECT_FALSE(window->isEnabled());
        window->close();  // the close box does not end a shred that has begun
        EXPECT_TRUE(window->isVisible());
        seen = true;
    });
    watcher.start(10);
    window->RunWhileWaiting(
        [&] {
            for (int i = 0; i < 2000 && !seen; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        },
        "Counting files", "The files to shred are being counted.");
    watcher.stop();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(ShownWaitWindow(), nullptr);
    window->RunWhileWaiting([] {}, "Counting files", "");
    QCoreApplication::processEvents();
    EXPECT_EQ(ShownWaitWindow(), nullptr);
}

// Shred hides the window, runs the job under the real progress window and ends the dialog
// accepted; the log is sealed.
TEST_F(ShredDialogWindowTest, ShredRunsTheJobWithTheProgressWindow) {
    for (int i = 0; i < 20; ++i) MakeFile("tree/sub" + std::to_string(i % 3) + "/f" + std::to_string(i));
    const std::string single = MakeFile("single.txt");
    InstallProgressWindowFactory([] { return std::make_unique<ui::ProgressDialog>(); });
    auto window = Open({"knrshred", "/sk", Work("tree"), single});
    QTest::mouseClick(Find<QPushButton>(*window, View::kShred), Qt::LeftButton);
    InstallProgressWindowFactory({});
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(std::filesystem::exists(Work("tree")));
    EXPECT_FALSE(std::filesystem::exists(single));
    ASSERT_FALSE(window->Dialog().LastLogPath().empty());
    EXPECT_TRUE(VerifyLogFile(window->Dialog().LastLogPath()));
}

}  // namespace
}  // namespace knr

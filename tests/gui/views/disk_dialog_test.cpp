// The disk wipe windows offscreen: the dialog fills from the drive table and its settings,
// and the progress window runs as a thin view over its model, with the messages of a worker
// thread delivered through the event loop, the close box ignored until every drive has
// reported, and Escape aborting.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <thread>

#include "disk/disk_progress.h"
#include "knr/abi/disk_engine.h"
#include "gui/views/gui_fixture.h"
#include "platform/named_objects.h"
#include "ui/disk_progress_dialog.h"
#include "ui/disk_wipe_dialog.h"

namespace knr {
namespace {

using DialogView = disk::DiskWipeDialogView;
using ProgressView = disk::DiskProgressView;

// Packs the drive letter above bit 16 and the result's low 16 bits below it: 'C' (0x43) with
// result 0 gives 0x430000.
intptr_t Completion(char letter, int32_t result) {
    return static_cast<intptr_t>((static_cast<uint32_t>(letter) << 16) | (static_cast<uint32_t>(result) & 0xFFFF));
}

class DiskWindowsTest : public test::GuiTest {};

TEST_F(DiskWindowsTest, TheDialogListsTheDrivesAndOffersTheMethods) {
    ::setenv("KNR_MOUNT_TABLE",
             home_
                 .Write("mounts",
                        "/dev/sda1 / ext4 rw 0 0\n/dev/sr0 /media/cd iso9660 ro 0 0\n"
                        "/dev/sdb1 /data xfs rw 0 0\n")
                 .c_str(),
             1);
    ui::DiskWipeDialog window(TextService::Instance().CurrentLanguage());
    window.Dialog().OnInitDialog();
    ::unsetenv("KNR_MOUNT_TABLE");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle().toStdString(),
              TextService::Instance().Text("shred_dialog_shred_free_space_progress_shred_free_disk"));
    QAbstractItemModel* model = window.List()->model();
    ASSERT_EQ(model->rowCount(), 2);  // the CD-ROM is left out
    // The test expects the root mount to be listed first, as drive C:.
    EXPECT_TRUE(model->data(model->index(0, 0)).toString().endsWith(QStringLiteral("(C:)")));
    EXPECT_TRUE(model->data(model->index(1, 2)).toString().endsWith(QStringLiteral(" GB")));
    EXPECT_EQ(model->data(model->index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Checking a row through the Qt model must write through to the dialog's own row data.
    EXPECT_TRUE(model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(window.Dialog().Rows()[1].checked);

    auto* methods = Find<QComboBox>(window, DialogView::kMethodList);
    ASSERT_NE(methods, nullptr);
    EXPECT_EQ(methods->count(), 13);
    methods->setCurrentIndex(5);
    EXPECT_EQ(Find<QLabel>(window, DialogView::kMethodDescription)->text().toStdString(),
              TextService::Instance().Text("shred_algo_description_5"));
    EXPECT_FALSE(Find<QCheckBox>(window, DialogView::kFileTableBox)->isVisible());
    EXPECT_TRUE(Find<QCheckBox>(window, DialogView::kFreeSpaceBox)->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(window, DialogView::kSlackBox)->isChecked());
    // -1 while no progress window has been opened.
    EXPECT_EQ(window.Dialog().GetProgressWindow(), -1);
}

TEST_F(DiskWindowsTest, TheProgressWindowRunsUntilEveryDriveHasReported) {
    ui::DiskProgressDialog window;
    disk::CKNRDiskProgress progress(true, true, true, nullptr, TextService::Instance().CurrentLanguage(), window);
    volatile uint8_t abortFlag = 0;
    progress.SetAbortFlag(&abortFlag);
    progress.SetDrivesText(" C:");
    progress.AddThread();
    progress.AllocateThreadPacks();
    window.Bind(progress);
    // The handle appears only once the window runs modal, which is why the worker polls for it.
    EXPECT_EQ(progress.WindowHandle(), nullptr);

    std::thread worker([&] {
        KnrMessageSink* sink = nullptr;
        while ((sink = progress.WindowHandle()) == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        platform::SendToSink(sink, KNR_MSG_DISK_TOTAL_FILES, 70000, 0);
        platform::SendToSink(sink, KNR_MSG_DISK_CURRENT_FILES, 0, 35000);
        // Widgets may be touched only on the GUI thread; the blocking connection also holds the
        // worker until the close and Escape have been handled, before any completion message is
        // sent.
        QMetaObject::invokeMethod(
            &window,
            [&] {
                // 35000 of 70000 files must show as value * 2 == maximum - 1.
                EXPECT_EQ(Find<QProgressBar>(window, ProgressView::kBar)->value() * 2,
                          Find<QProgressBar>(window, ProgressView::kBar)->maximum() - 1);
                QCloseEvent close;
                // Expected to be ignored, because no drive has reported yet; the window stays
                // open.
                QApplication::sendEvent(&window, &close);  // the close box before the end
                // Checked afterwards by the abort flag and the button's "aborting_operation" text.
                QTest::keyClick(&window, Qt::Key_Escape);  // aborts
            },
            Qt::BlockingQueuedConnection);
        platform::SendToSink(sink, KNR_MSG_FILE_TABLE_STARTED, 1, 0);
        // Once the last of these completion messages arrives, the window reaches phase 4 and
        // closes, which ends RunModal.
        platform::SendToSink(sink, KNR_MSG_FILE_TABLE_DONE, 0, Completion('C', 500 + KNR_DISK_ABORTED));
        platform::SendToSink(sink, KNR_MSG_FREE_SPACE_DONE, 1, Completion('C', KNR_DISK_ABORTED));
        platform::SendToSink(sink, KNR_MSG_SLACK_DONE, 1, Completion('C', KNR_DISK_ABORTED));
    });
    window.RunModal();
    // Joining only after RunModal returns matters: the worker's blocking call needs the event loop
    // running, so joining earlier would deadlock.
    worker.join();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(progress.Phase(), 4);
    EXPECT_EQ(static_cast<int>(abortFlag), 1);
    EXPECT_EQ(Find<QPushButton>(window, ProgressView::kAbort)->text().toStdString(),
              TextService::Instance().Text("aborting_operation"));
    // isVisibleTo is used because the window is already hidden, so isVisible would be false for
    // every child anyway.
    EXPECT_FALSE(Find<QLabel>(window, ProgressView::kFileTableLabel)->isVisibleTo(&window));
    EXPECT_EQ(Find<QGroupBox>(window, ProgressView::kOverallGroup)->title().toStdString(),
              TextService::Instance().Text("shred_dialog_shred_free_space_progress_overall_group"));
}

TEST_F(DiskWindowsTest, WithNothingChosenTheProgressWindowClosesAtOnce) {
    ui::DiskProgressDialog window;
    // With all three flags false there is nothing to wait for, so RunModal returns at once with
    // phase 4.
    disk::CKNRDiskProgress progress(false, false, false, nullptr, 0, window);
    window.Bind(progress);
    window.RunModal();
    EXPECT_EQ(progress.Phase(), 4);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace knr

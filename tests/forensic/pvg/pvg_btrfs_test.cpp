// The previous-versions module on real file systems (root and loop devices; skipped with the
// reason otherwise). A btrfs image holds a live subvolume "data" and its snapshots in three
// layouts: one made by hand, one in snapper's and one in timeshift's. The program's side calls
// the built module through OfferRemoval, its window answered by a timer as a user would.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "forensic/pvg/snapshot_drive.h"
#include "forensic/support/forensic_image.h"
#include "forensic/support/run_command.h"
#include "foundation/settings_store.h"
#include "foundation/text_service.h"
#include "platform/drive_table.h"
#include "pvg/removal_choice.h"
#include "pvg/snapshot_scan.h"
#include "recycle/previous_versions.h"
#include "shred/callback_dialog.h"
#include "unit/platform/temp_folder.h"

namespace knr {
namespace {

using forensic::LoopImage;
namespace fs = std::filesystem;

// Path of the built shred driver in the build folder; the raw-scan test skips itself when this
// file is not executable.
const std::string kDriver = std::string(KNR_BIN_DIR) + "/knr_shred_driver";
// The drive letter mapped to the image in the machine hive, and the letter each snapshot found
// through that mapping is expected to carry; Found passes the same letter as the string "S".
constexpr char kLetter = 'S';

void Write(const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// The Qt application of the whole test program (offscreen), kept until exit.
void EnsureApplication() {
    // Only one QApplication may exist in a process, so the first test creates it and later tests
    // reuse it.
    if (QApplication::instance() != nullptr) return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static because QApplication keeps the argc and argv it is given for its whole lifetime.
    static int argc = 1;
    static char name[] = "test_forensic_pvg";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Watches for the module's window while OfferRemoval runs: counts its rows and ticks, and
// presses the named button when it appears.
class WindowWatcher {
public:
    // The timer fires only while an event loop is processing events, so Look can act while
    // OfferRemoval is blocked on its window; it polls every 20 ms.
    explicit WindowWatcher(const char* button) : button_(button) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start(20);
    }
    // Stays false when no matching window ever appears, which the no-snapshot test checks.
    bool seen = false;
    int rows = 0;
    int ticked = 0;

private:
    // Once a window has been answered, later ticks do nothing, so the button is pressed at most
    // once and the counts are not added twice.
    void Look() {
        if (seen) return;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* press = top->findChild<QPushButton*>(button_);
            auto* list = top->findChild<QTreeWidget*>("pvgList");
            // A match needs the named button and the "pvgList" tree in the same visible top-level
            // widget; hidden windows and other dialogs are passed over.
            if (press == nullptr || list == nullptr || !top->isVisible()) continue;
            seen = true;
            rows = list->topLevelItemCount();
            // Ticks are read from column 0 before the click, so they show the state the window
            // opened with.
            for (int i = 0; i < rows; ++i) ticked += list->topLevelItem(i)->checkState(0) == Qt::Checked ? 1 : 0;
            press->click();
            return;
        }
    }
    // Not copied, so the string must outlive the watcher; Offer passes string literals.
    const char* button_;
    QTimer timer_;
};

class PvgImageTest : public ::testing::Test {
protected:
    // An image of fsType, mounted, with drive letter S mapped to it in the machine hive.
    bool MakeImage(const char* fsType) {
        // An empty reason means the file system can be used; otherwise the reason is kept so the
        // test body can call GTEST_SKIP, since a skip inside this helper would only leave the
        // helper.
        const std::string reason = forensic::UnavailableReason(fsType);
        if (!reason.empty()) {
            skipReason_ = reason;
            return false;
        }
        std::string error;
        // btrfs gets the larger image, 128 against 24 for other types.
        image_ = LoopImage::Create(fsType, fsType == std::string("btrfs") ? 128 : 24, &error);
        // A failed creation is recorded as a failure before false is returned, so the test's later
        // skip cannot hide it.
        EXPECT_TRUE(image_) << error;
        if (!image_) return false;
        hives_.Write("machine.reg",
                     "Windows Registry Editor Version 5.00\n\n"
                     "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n"
                     "\"KNRLanguage.dll\"=\"" KNR_BIN_DIR "\"\n\n" +
                         forensic::SnapshotDriveSettings(kLetter, image_->MountPoint()));
        // Both hives live in the temporary folder; user.reg is only named here, not written.
        env_.Set("KNR_MACHINE_HIVE", hives_ / "machine.reg");
        env_.Set("KNR_USER_HIVE", hives_ / "user.reg");
        env_.Set("KNR_MOUNT_TABLE", std::nullopt);
        return true;
    }
    // Valid only after MakeImage has returned true, since image_ is null before.
    std::string At(const std::string& relative) const { return image_->MountPoint() + "/" + relative; }

    // The live subvolume "data" with a file, and one snapshot of it in each layout.
    void MakeLayouts(const std::string& content) {
        // Three layouts: a snapshot at the top level; a ".snapshots" subvolume with a numbered
        // folder holding a "snapshot" subvolume and an info.xml record; and a time-named folder
        // holding "@" and "@home" with an info.json record.
        ASSERT_TRUE(forensic::CreateSubvolume(At("data")));
        Write(At("data/kept.txt"), content);
        ASSERT_TRUE(Snapshot("data", "plain-snap"));
        ASSERT_TRUE(forensic::CreateSubvolume(At(".snapshots")));
        fs::create_directories(At(".snapshots/7"));
        ASSERT_TRUE(Snapshot("data", ".snapshots/7/snapshot"));
        Write(At(".snapshots/7/info.xml"),
              "<?xml version=\"1.0\"?>\n<snapshot><type>single</type><num>7</num>"
              "<date>2024-05-01 10:00:00</date><description>before update</description>"
              "</snapshot>\n");
        // The two snapshots in this folder are expected to form a single found entry whose
        // subvolumes list has both.
        const std::string record = "timeshift-btrfs/snapshots/2024-06-01_12-00-00";
        fs::create_directories(At(record));
        ASSERT_TRUE(Snapshot("data", record + "/@"));
        ASSERT_TRUE(Snapshot("data", record + "/@home"));
        Write(At(record + "/info.json"), R"({"created":"1717243200","comments":"weekly"})");
    }
    // Both paths are relative to the mount point, and the snapshot is read-only.
    bool Snapshot(const std::string& from, const std::string& to) { return forensic::CreateSnapshot(At(from), At(to)); }
    // The drive table is loaded again on each call, so changes to the hive, such as the "T" line
    // added in SnapperFolderMountedOnItsOwn, are seen.
    std::vector<pvg::Snapshot> Found() const { return pvg::FindSnapshots("S", platform::DriveTable::Load()); }

    // OfferRemoval for drive S, the window (when one appears) answered with button.
    int32_t Offer(const char* button) {
        EnsureApplication();
        TextService::Instance();
        // Made before OfferRemoval so its timer already runs when the window shows; replacing an
        // earlier watcher destroys it and its timer.
        watcher_ = std::make_unique<WindowWatcher>(button);
        CKNRTKelnorCallBackDialog parent(false, 0);
        PreviousVersionsList list(parent);
        list.AddDrive(kLetter);
        // The tests expect KNR_PVG_DO_NOT_ASK, KNR_PVG_REMOVED or KNR_PVG_NOTHING here, depending
        // on the button and on whether snapshots exist.
        return OfferRemoval(list, 1, nullptr);
    }

    std::string skipReason_;
    std::unique_ptr<LoopImage> image_;
    test::TempFolder hives_;
    test::ScopedEnv env_;
    std::unique_ptr<WindowWatcher> watcher_;
};

TEST_F(PvgImageTest, FindsPlainSnapperAndTimeshiftSnapshots) {
    if (!MakeImage("btrfs")) GTEST_SKIP() << skipReason_;
    MakeLayouts("live");
    const std::vector<pvg::Snapshot> found = Found();
    ASSERT_EQ(found.size(), 3u);
    std::map<std::string, const pvg::Snapshot*> byPath;
    for (const pvg::Snapshot& s : found) byPath[s.path] = &s;
    // operator[] yields nullptr for a path that was not found, which the ASSERT below catches
    // before any dereference.
    const pvg::Snapshot* plain = byPath[At("plain-snap")];
    const pvg::Snapshot* snapper = byPath[At(".snapshots/7")];
    const pvg::Snapshot* timeshift = byPath[At("timeshift-btrfs/snapshots/2024-06-01_12-00-00")];
    ASSERT_TRUE(plain && snapper && timeshift);
    EXPECT_EQ(plain->tool, pvg::SnapshotTool::Plain);
    EXPECT_EQ(plain->letter, kLetter);
    EXPECT_TRUE(plain->readOnly);
    // The plain snapshot has no record file, so only a lower bound on its date is checked.
    EXPECT_GT(plain->date, 1700000000);
    EXPECT_EQ(snapper->tool, pvg::SnapshotTool::Snapper);
    // Expected to be derived from the date text in info.xml, while the timeshift date below is the
    // "created" field taken as it stands.
    EXPECT_EQ(snapper->date, 1714557600);
    EXPECT_EQ(snapper->description, "before update");
    // The entry's path is the numbered folder, but its subvolume list holds the inner "snapshot"
    // subvolume.
    EXPECT_EQ(snapper->subvolumes, std::vector<std::string>{At(".snapshots/7/snapshot")});
    EXPECT_EQ(timeshift->tool, pvg::SnapshotTool::Timeshift);
    EXPECT_EQ(timeshift->date, 1717243200);
    EXPECT_EQ(timeshift->description, "weekly");
    EXPECT_EQ(timeshift->subvolumes.size(), 2u);
    for (const pvg::Snapshot& s : found) EXPECT_TRUE(s.mayRemove) << s.path;
}

// Snapper's ".snapshots" as a subvolume of its own, mounted at a folder of that name (as many
// distributions lay it out): seen through both mounts, the snapshot is snapper's, its record
// read and removed with it.
TEST_F(PvgImageTest, SnapperFolderMountedOnItsOwn) {
    if (!MakeImage("btrfs")) GTEST_SKIP() << skipReason_;
    ASSERT_TRUE(forensic::CreateSubvolume(At("data")));
    ASSERT_TRUE(forensic::CreateSubvolume(At("@snapshots")));
    fs::create_directories(At("@snapshots/7"));
    ASSERT_TRUE(Snapshot("data", "@snapshots/7/snapshot"));
    Write(At("@snapshots/7/info.xml"),
          "<snapshot><date>2024-05-01 10:00:00</date><description>own mount"
          "</description></snapshot>");
    // The mount folder lies outside the image, inside the temporary hive folder.
    const std::string folder = hives_ / "root/.snapshots";
    fs::create_directories(folder);
    ASSERT_EQ(testing::RunCommand({"mount", "-o", "subvol=@snapshots", image_->Device(), folder}).exitCode, 0);
    // The destructor unmounts even when a later ASSERT leaves the test, and it runs before the
    // fixture's image is released.
    struct Unmount {
        std::string folder;
        ~Unmount() { testing::RunCommand({"umount", folder}); }
    } unmount{folder};
    // The machine hive ends with the Drives section, so the appended line maps "T" to the second
    // mount.
    hives_.Write("machine.reg", test::ReadFile(hives_ / "machine.reg") + "\"T\"=\"" + folder + "\"\n");
    const std::vector<pvg::Snapshot> found = Found();
    // The same snapshot can be reached through both S and T, but only one entry is expected.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].tool, pvg::SnapshotTool::Snapper);
    EXPECT_EQ(found[0].path, folder + "/7");
    EXPECT_EQ(found[0].description, "own mount");
    EXPECT_EQ(found[0].letter, 'T') << "the letter of the mount it was found through";
    pvg::RemovalChoice choice(found);
    EXPECT_EQ(choice.Apply(pvg::Decision::RemoveSelected, pvg::Host(nullptr)), KNR_PVG_REMOVED);
    EXPECT_FALSE(fs::exists(folder + "/7"));
    // Only the numbered folder goes; the mounted folder itself stays.
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(PvgImageTest, RemovesExactlyTheChosenSnapshotsWithTheirRecords) {
    if (!MakeImage("btrfs")) GTEST_SKIP() << skipReason_;
    MakeLayouts("live");
    pvg::RemovalChoice choice(Found());
    ASSERT_EQ(choice.Count(), 3u);
    for (size_t i = 0; i < choice.Count(); ++i) {
        // Only the top-level snapshot is unticked; the other two stay ticked.
        if (choice.At(i).path == At("plain-snap")) choice.SetChecked(i, false);
    }
    struct Rows {
        std::vector<std::pair<std::string, int32_t>> rows;
        // Receives &rows as context and keeps each path with its result; the fourth argument is
        // ignored.
        static void Log(void* context, const char* path, int32_t result, int32_t) {
            static_cast<Rows*>(context)->rows.emplace_back(path, result);
        }
    } rows;
    // The first field is the struct's own size.
    KnrPvgParent parent{sizeof(KnrPvgParent), nullptr, 0, &rows, nullptr, Rows::Log};
    EXPECT_EQ(choice.Apply(pvg::Decision::RemoveSelected, pvg::Host(&parent)), KNR_PVG_REMOVED);
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {At("timeshift-btrfs/snapshots/2024-06-01_12-00-00"), KNR_PVG_ROW_REMOVED},
        {At(".snapshots/7"), KNR_PVG_ROW_REMOVED}};
    // One row per removed snapshot, in this order; the unticked one has no row.
    EXPECT_EQ(rows.rows, expected);
    EXPECT_FALSE(fs::exists(At(".snapshots/7")));
    EXPECT_FALSE(fs::exists(At("timeshift-btrfs/snapshots/2024-06-01_12-00-00")));
    // Only the record folders go; their containers stay.
    EXPECT_TRUE(forensic::IsSubvolume(At(".snapshots")));
    EXPECT_TRUE(fs::is_directory(At("timeshift-btrfs/snapshots")));
    EXPECT_TRUE(forensic::IsSubvolume(At("plain-snap")));
    EXPECT_EQ(test::ReadFile(At("plain-snap/kept.txt")), "live");
    EXPECT_EQ(test::ReadFile(At("data/kept.txt")), "live");
    ASSERT_EQ(Found().size(), 1u);
    EXPECT_EQ(Found()[0].path, At("plain-snap"));
}

TEST_F(PvgImageTest, DoNotAskAgainInTheWindowWritesLeavePV) {
    if (!MakeImage("btrfs")) GTEST_SKIP() << skipReason_;
    MakeLayouts("live");
    // All three snapshots come ticked; this answer removes nothing and is expected to set the
    // "leave previous versions" setting.
    EXPECT_EQ(Offer("pvgDoNotAsk"), KNR_PVG_DO_NOT_ASK);
    EXPECT_TRUE(watcher_->seen);
    EXPECT_EQ(watcher_->rows, 3);
    EXPECT_EQ(watcher_->ticked, 3);
    EXPECT_TRUE(ReadLeavePV());
    EXPECT_EQ(Found().size(), 3u) << "nothing removed";
}

TEST_F(PvgImageTest, RemoveSelectedInTheWindowRemovesAllTicked) {
    if (!MakeImage("btrfs")) GTEST_SKIP() << skipReason_;
    MakeLayouts("live");
    EXPECT_EQ(Offer("pvgRemove"), KNR_PVG_REMOVED);
    EXPECT_TRUE(watcher_->seen);
    EXPECT_EQ(Found().size(), 0u);
    EXPECT_EQ(test::ReadFile(At("data/kept.txt")), "live");
    EXPECT_FALSE(ReadLeavePV());
}

TEST_F(PvgImageTest, NoSnapshotsMeansAnswerZeroAndNoWindow) {
    // A skip inside the loop also skips btrfs when ext4 is unavailable.
    for (const char* fsType : {"ext4", "btrfs"}) {
        if (!MakeImage(fsType)) GTEST_SKIP() << skipReason_;
        if (fsType == std::string("btrfs")) {
            // btrfs gets a subvolume but no snapshot, so both file systems have nothing to offer.
            ASSERT_TRUE(forensic::CreateSubvolume(At("data")));
        }
        EXPECT_EQ(Offer("pvgRemove"), KNR_PVG_NOTHING) << fsType;
        // Gives the watcher's 20 ms timer several chances to see a window that might appear late.
        QTest::qWait(60);
        EXPECT_FALSE(watcher_->seen) << fsType;
        // Released before the next iteration creates a new image.
        image_.reset();
    }
}

// The measurement for the record: a marker file that a snapshot also holds, shredded in the
// live subvolume; raw hits of the marker before and after removing the snapshot. Removal
// frees the blocks without overwriting them, so what the second count shows is reported,
// not asserted.
TEST_F(PvgImageTest, RawScanBeforeAndAfterRemovingTheSnapshot) {
    if (!MakeImage("btrfs")) GTEST_SKIP() << skipReason_;
    if (::access(kDriver.c_str(), X_OK) != 0) GTEST_SKIP() << "driver not built: " << kDriver;
    const std::string marker = forensic::UniqueMarker("pvg");
    ASSERT_TRUE(forensic::CreateSubvolume(At("data")));
    forensic::WriteMarkerFile(At("data/secret.txt"), marker, 64 * 1024);
    ::sync();
    // Taken after the sync, so the snapshot shares the marker file's blocks on disk.
    ASSERT_TRUE(Snapshot("data", "snap"));
    const testing::CommandResult run = testing::RunCommand({kDriver, "-m", "1", At("data/secret.txt")});
    EXPECT_FALSE(fs::exists(At("data/secret.txt"))) << run.output;
    // The raw scan reads the image unmounted.
    ASSERT_TRUE(image_->Unmount());
    const size_t before = image_->FindOffsets(marker).size();
    ASSERT_TRUE(image_->Mount());
    const std::vector<pvg::Snapshot> found = Found();
    ASSERT_EQ(found.size(), 1u);
    pvg::RemovalChoice choice(found);
    EXPECT_EQ(choice.Apply(pvg::Decision::RemoveSelected, pvg::Host(nullptr)), KNR_PVG_REMOVED);
    // Waits until btrfs has cleaned the removed subvolume up.
    testing::RunCommand({"btrfs", "subvolume", "sync", image_->MountPoint()});
    ASSERT_TRUE(image_->Unmount());
    const size_t after = image_->FindOffsets(marker).size();
    std::cout << "[ measure  ] marker hits in the raw btrfs image after shredding the file: " << before
              << " with the snapshot, " << after << " after removing it\n";
    RecordProperty("hits_with_snapshot", static_cast<int>(before));
    RecordProperty("hits_after_removal", static_cast<int>(after));
    // Only the first count is asserted; the second is just reported.
    EXPECT_GT(before, 0u) << "the snapshot holds the shredded file's blocks";
}

}  // namespace
}  // namespace knr

// The disk wipe dialog of the built program under a real X server, typed into as a user
// would: "/w" lists the loop-mounted ext4 image (the only drive of a fixture mount table, so
// the machine's own drives are never touched), Space marks it, Return asks, Alt+Y confirms,
// and the progress window runs. A whole wipe: Return closes the summary; afterwards the log
// verifies, no work folder is left, and the raw image holds no marker of the files deleted
// before the wipe. A stopped wipe (Escape in the progress window, or SIGTERM to the program):
// the work folder goes within moments, the disk and ext4's reserve are as before, and the
// log is finished with what was done.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "cli_sandbox.h"
#include "disk_image_helpers.h"
#include "forensic/support/forensic_image.h"
#include "gui/xvfb/virtual_display.h"

namespace knr::forensic {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using knr::testing::HaveProgram;

// Milliseconds until path is gone (polled every 5 ms), or -1 after 30 seconds.
long MillisecondsUntilGone(const std::string& path, Clock::time_point from) {
    while (Clock::now() - from < std::chrono::seconds(30)) {
        if (!fs::exists(path)) {
            return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

class DiskDialogForensicTest : public ::testing::Test {
protected:
    // An ext4 image of sizeMiB named by the mount table through its loop device (so the
    // engine finds its reserve), and the X server.
    void SetUpImage(int sizeMiB) {
        if (!HaveProgram("Xvfb") || !HaveProgram("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        const std::string reason = UnavailableReason("ext4");
        if (!reason.empty()) GTEST_SKIP() << reason;
        std::string error;
        image_ = LoopImage::Create("ext4", sizeMiB, &error);
        ASSERT_NE(image_, nullptr) << error;
        mounts_ = sandbox_.Root() + "/mounts";
        std::ofstream(mounts_) << image_->Device() << " " << image_->MountPoint() << " ext4 rw 0 0\n";
        ASSERT_TRUE(display_.Ready());
    }

    // The dialog's method comes from the user's "ShredAlgo" setting.
    void UseMethod(int method) {
        std::ofstream(sandbox_.Root() + "/user.reg")
            << "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_CURRENT_USER\\Software\\Tolvane\\Kelnor Shredder\\Shredding]\n"
               "\"ShredAlgo\"=dword:0000000"
            << method << "\n";
    }

    // Starts "/w", marks the image's drive, asks and confirms: the wipe begins.
    pid_t StartWipe() {
        const pid_t pid = sandbox_.Start({"/w"}, Output(), {"DISPLAY=" + display_.Name(), "KNR_MOUNT_TABLE=" + mounts_});
        EXPECT_GT(pid, 0);
        EXPECT_TRUE(display_.Type("Wipe free disk space", {{"key", "Down"}, {"key", "space"}, {"key", "Return"}}));
        EXPECT_TRUE(display_.Type("Wipe drives", {{"key", "alt+y"}}));
        return pid;
    }

    // Waits (at most 20 seconds) until the fill has taken a quarter of the free space.
    bool FillUnderWay(uint64_t freeBefore) const {
        for (int i = 0; i < 800; ++i) {
            if (FreeBytes(image_->MountPoint()) < freeBefore / 4 * 3) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    // Presses Return on the summary window, waiting for it up to two minutes (the disk may be
    // slow under load).
    bool CloseSummary() const {
        for (int tries = 0; tries < 4; ++tries) {
            if (display_.Type("Summary", {{"key", "Return"}})) return true;
        }
        return false;
    }

    std::string Output() const { return sandbox_.Root() + "/out.txt"; }
    std::string WorkFolder() const { return image_->MountPoint() + "/" + kWorkFolder; }

    // The log of a stopped wipe: finished and sealed, free space and slack of drive C:, the
    // free space told as stopped.
    void ExpectStoppedLog() {
        const auto logs = sandbox_.LogFiles();
        ASSERT_EQ(logs.size(), 1u) << ReadAll(Output());
        EXPECT_TRUE(sandbox_.LogVerifies(logs[0]));
        const auto rows = test::ReadLogRows(logs[0]);
        ASSERT_EQ(rows.size(), 2u) << "free space and file slack of drive C:";
        EXPECT_NE(rows[0].text.find("Free space of drive C:"), std::string::npos) << rows[0].text;
        EXPECT_NE(rows[0].text.find("Stopped"), std::string::npos) << rows[0].text;
        EXPECT_FALSE(rows[0].success);
        EXPECT_NE(rows[1].text.find("File slack of drive C:"), std::string::npos) << rows[1].text;
    }

    test::CliSandbox sandbox_;
    test::VirtualDisplay display_;
    std::unique_ptr<LoopImage> image_;
    std::string mounts_;
};

TEST_F(DiskDialogForensicTest, TheDialogWipesTheMarkedDriveAndLeavesNoMarker) {
    SetUpImage(32);
    const std::string marker = UniqueMarker("dialog");
    const std::string deleted = image_->MountPoint() + "/deleted.txt";
    WriteMarkerFile(deleted, marker, 4000 * (marker.size() + 1));
    ::sync();
    fs::remove(deleted);

    const pid_t pid = StartWipe();
    EXPECT_TRUE(CloseSummary());
    EXPECT_EQ(test::CliSandbox::Wait(pid, 120), 255) << ReadAll(Output());

    const auto logs = sandbox_.LogFiles();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(sandbox_.LogVerifies(logs[0]));
    const auto rows = test::ReadLogRows(logs[0]);
    ASSERT_EQ(rows.size(), 2u) << "free space and file slack of drive C:";
    EXPECT_NE(rows[0].text.find("Free space of drive C:"), std::string::npos) << rows[0].text;
    EXPECT_NE(rows[1].text.find("File slack of drive C:"), std::string::npos) << rows[1].text;
    EXPECT_TRUE(rows[0].success && rows[1].success);
    EXPECT_FALSE(fs::exists(WorkFolder()));
    ASSERT_TRUE(image_->Unmount());
    EXPECT_TRUE(image_->FindMarkers({marker}).empty()) << "the deleted file's content is still in the image";
}

// Escape in the progress window (its abort) in the middle of a 35-pass fill.
TEST_F(DiskDialogForensicTest, AbortRemovesTheWorkFilesAtOnceAndTheLogTellsIt) {
    SetUpImage(512);
    UseMethod(8);
    const uint64_t freeBefore = FreeBytes(image_->MountPoint());
    const std::string reserve = ReadAll(Ext4ReserveFile(image_->Device()));
    ASSERT_FALSE(reserve.empty());
    const pid_t pid = StartWipe();
    ASSERT_TRUE(FillUnderWay(freeBefore)) << ReadAll(Output());
    ASSERT_TRUE(fs::exists(WorkFolder()));

    ASSERT_TRUE(display_.Type("Shredding", {}));  // the progress window, focused
    const auto abortAt = Clock::now();
    EXPECT_EQ(display_.Xdotool({"key", "Escape"}).exitCode, 0);
    const long gone = MillisecondsUntilGone(WorkFolder(), abortAt);
    std::printf("abort key to work folder gone: %ld ms\n", gone);
    EXPECT_GE(gone, 0) << "the work folder must be removed";
    EXPECT_LT(gone, 3000) << "the wipe must stop after its current block";

    EXPECT_TRUE(CloseSummary());
    EXPECT_EQ(test::CliSandbox::Wait(pid, 120), 255);
    EXPECT_EQ(FreeBytes(image_->MountPoint()), freeBefore) << "the disk must not be left full";
    EXPECT_EQ(ReadAll(Ext4ReserveFile(image_->Device())), reserve) << "the reserve must be given back";
    ExpectStoppedLog();
}

// SIGTERM while the wipe has ext4's reserve lent (the last part of the fill: the reserve
// reads 0): the program stops the engine as the abort does, the reserve comes back, the log is
// finished, the windows close without waiting for the user, and it ends with 128 + 15.
TEST_F(DiskDialogForensicTest, SigtermWhileTheReserveIsLentGivesItBackAndFinishesTheLog) {
    SetUpImage(64);
    UseMethod(8);
    const uint64_t freeBefore = FreeBytes(image_->MountPoint());
    const std::string reserveFile = Ext4ReserveFile(image_->Device());
    const std::string reserve = ReadAll(reserveFile);
    ASSERT_NE(reserve, "");
    ASSERT_NE(reserve, "0\n");
    const pid_t pid = StartWipe();
    bool lent = false;
    for (const auto start = Clock::now(); !lent && Clock::now() - start < std::chrono::seconds(90);) {
        lent = ReadAll(reserveFile) == "0\n";
        if (!lent) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(lent) << ReadAll(Output());

    const auto termAt = Clock::now();
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const long gone = MillisecondsUntilGone(WorkFolder(), termAt);
    std::printf("SIGTERM to work folder gone: %ld ms\n", gone);
    EXPECT_GE(gone, 0) << "the work folder must be removed";
    EXPECT_LT(gone, 3000) << "the wipe must stop after its current block";

    EXPECT_EQ(test::CliSandbox::Wait(pid, 120), 143) << ReadAll(Output());
    EXPECT_EQ(ReadAll(reserveFile), reserve) << "the reserve must be given back";
    EXPECT_EQ(FreeBytes(image_->MountPoint()), freeBefore) << "the disk must not be left full";
    ExpectStoppedLog();
}

}  // namespace
}  // namespace knr::forensic

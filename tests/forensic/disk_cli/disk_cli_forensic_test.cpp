// The drive commands as a user runs them: "/ws" and "/wfs" on a drive that is a loop-mounted
// ext4 image (the only drive of a fixture mount table, so the machine's own drives are never
// touched), Ctrl-C in the middle of a wipe, a wipe killed while the file system's reserve is
// lent to it, and "/nas" on drive R named by the machine hive. Each run must leave a finished
// log that verifies, no work folder, and no marker of the deleted files in the raw image.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_sandbox.h"
#include "disk_image_helpers.h"
#include "forensic/support/forensic_image.h"

namespace knr::forensic {
namespace {

namespace fs = std::filesystem;

class DiskCliForensicTest : public ::testing::Test {
protected:
    // realDevice: the mount table names the loop device, so the engine finds the file
    // system's reserve in sysfs.
    void SetUpImage(int sizeMiB, bool realDevice = false) {
        const std::string reason = UnavailableReason("ext4");
        if (!reason.empty()) GTEST_SKIP() << reason;
        std::string error;
        image_ = LoopImage::Create("ext4", sizeMiB, &error);
        ASSERT_NE(image_, nullptr) << error;
        mounts_ = sandbox_.Root() + "/mounts";
        std::ofstream(mounts_) << (realDevice ? image_->Device() : "forensic-image") << " " << image_->MountPoint()
                               << " ext4 rw 0 0\n";
    }

    // A file with a marker, deleted with plain rm; answers the marker.
    std::string PlantDeletedFile(const std::string& tag, size_t size) {
        const std::string marker = UniqueMarker(tag);
        const std::string path = image_->MountPoint() + "/" + tag + ".txt";
        WriteMarkerFile(path, marker, size);
        ::sync();
        fs::remove(path);
        return marker;
    }

    knr::testing::CommandResult Run(const std::vector<std::string>& args) {
        return sandbox_.Run(args, {"KNR_MOUNT_TABLE=" + mounts_});
    }

    std::string OnlyLog() {
        const auto logs = sandbox_.LogFiles();
        EXPECT_EQ(logs.size(), 1u);
        return logs.empty() ? std::string() : logs.front();
    }

    test::CliSandbox sandbox_;
    std::unique_ptr<LoopImage> image_;
    std::string mounts_;
};

TEST_F(DiskCliForensicTest, WsWithSlackWipesTheDriveAndLogsEachOperation) {
    SetUpImage(32);
    const std::string deleted = PlantDeletedFile("deleted", 200000);
    const std::string kept = image_->MountPoint() + "/kept.txt";
    WriteMarkerFile(kept, "kept content", 5000);
    const uint64_t freeBefore = FreeBytes(image_->MountPoint());

    // On a terminal (of 0 columns: taken as 80): each wipe's line ends at 100 %, then one
    // green line per operation tells its result.
    const auto run = sandbox_.RunInTerminal({"/ws", "C", "0", "wfs"}, {"KNR_MOUNT_TABLE=" + mounts_, "NO_COLOR="});
    if (run.exitCode == -1) GTEST_SKIP() << "script(1) is not installed (scripts/test.sh installs it)";
    EXPECT_EQ(run.exitCode, 255) << run.output;
    EXPECT_NE(run.output.find("Drive: C iShredAlgo: 0"), std::string::npos) << run.output;
    const size_t freeDone = run.output.find("\x1b[92mFree space of drive C: Free space wiped");
    const size_t slackDone = run.output.find("\x1b[92mFile slack of drive C: File slack wiped");
    EXPECT_NE(freeDone, std::string::npos) << run.output;
    EXPECT_NE(slackDone, std::string::npos) << run.output;
    EXPECT_NE(run.output.rfind("] 100%", freeDone), std::string::npos) << run.output;
    EXPECT_NE(run.output.substr(freeDone).find("] 100%"), std::string::npos) << run.output;
    const std::string log = OnlyLog();
    const auto rows = test::ReadLogRows(log);
    ASSERT_EQ(rows.size(), 2u) << "one entry per drive and operation";
    EXPECT_NE(rows[0].text.find("Free space of drive C:"), std::string::npos) << rows[0].text;
    EXPECT_NE(rows[1].text.find("File slack of drive C:"), std::string::npos) << rows[1].text;
    EXPECT_TRUE(rows[0].success && rows[1].success);
    EXPECT_TRUE(sandbox_.LogVerifies(log));

    EXPECT_FALSE(fs::exists(image_->MountPoint() + "/" + kWorkFolder));
    EXPECT_EQ(FreeBytes(image_->MountPoint()), freeBefore);
    EXPECT_EQ(ReadAll(kept).size(), 5000u);
    std::string fsck;
    ASSERT_TRUE(image_->Unmount());
    EXPECT_TRUE(image_->FindMarkers({deleted}).empty()) << "the deleted file's content is still in the image";
    EXPECT_TRUE(image_->Check(&fsck)) << fsck;
}

TEST_F(DiskCliForensicTest, CtrlCStopsTheWipeAndFinishesTheLog) {
    SetUpImage(512);
    const uint64_t freeBefore = FreeBytes(image_->MountPoint());
    const std::string output = sandbox_.Root() + "/output.txt";
    const pid_t pid = sandbox_.Start({"/ws", "CC", "8"}, output, {"KNR_MOUNT_TABLE=" + mounts_});
    ASSERT_GT(pid, 0);
    // Interrupt once the wipe has started filling its work folder.
    const std::string work = image_->MountPoint() + "/" + kWorkFolder;
    for (int i = 0; i < 400 && FreeBytes(image_->MountPoint()) > freeBefore / 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_EQ(::kill(pid, SIGINT), 0);
    const int status = test::CliSandbox::Wait(pid);

    EXPECT_EQ(status, 130) << ReadAll(output);
    EXPECT_EQ(ReadAll(output).find("Drive: C iShredAlgo: 8", ReadAll(output).find("Drive: C") + 1), std::string::npos)
        << "the second drive must not start after Ctrl-C";
    const std::string log = OnlyLog();
    EXPECT_EQ(test::ReadLogRows(log).size(), 1u);
    EXPECT_TRUE(sandbox_.LogVerifies(log));
    EXPECT_FALSE(fs::exists(work)) << "the work folder must be removed";
    EXPECT_EQ(FreeBytes(image_->MountPoint()), freeBefore) << "the disk must not be left full";
}

// ext4 keeps its reserve in memory: a wipe killed while the reserve is lent to its fill
// would leave it at 0 until the next mount. The next wipe of the drive gives it back and
// says so on the terminal and in its log.
TEST_F(DiskCliForensicTest, AReserveLeftLentByAKilledWipeIsGivenBackByTheNextRun) {
    SetUpImage(64, true);
    const std::string device = image_->Device();
    const std::string reserve = Ext4ReserveFile(device);
    const std::string original = ReadAll(reserve);
    ASSERT_FALSE(original.empty() || original == "0\n") << "no reserve to lend on this file system";
    const uint64_t freeBefore = FreeBytes(image_->MountPoint());

    // Eight passes keep the reserve lent long enough to be seen; kill as soon as it is.
    const pid_t pid =
        sandbox_.Start({"/ws", "C", "7"}, sandbox_.Root() + "/killed.txt", {"KNR_MOUNT_TABLE=" + mounts_});
    ASSERT_GT(pid, 0);
    bool lent = false;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
         !lent && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(std::chrono::microseconds(500)))
        lent = ReadAll(reserve) == "0\n";
    ::kill(pid, SIGKILL);
    ASSERT_EQ(test::CliSandbox::Wait(pid), 128 + SIGKILL);
    ASSERT_TRUE(lent) << "the wipe never lent the reserve";
    EXPECT_EQ(ReadAll(reserve), "0\n") << "the killed run cannot have given it back";
    EXPECT_TRUE(fs::exists(image_->MountPoint() + "/" + kWorkFolder + "/reserve"));

    const auto rerun = Run({"/ws", "C", "0"});
    EXPECT_EQ(ReadAll(reserve), original);
    const std::string blocks = original.substr(0, original.find('\n'));
    EXPECT_NE(rerun.output.find("The " + blocks + " reserved blocks have been given back."), std::string::npos)
        << rerun.output;
    bool logged = false;
    for (const std::string& log : sandbox_.LogFiles())
        for (const auto& row : test::ReadLogRows(log))
            if (row.text.find("Reserved blocks of drive C:") != std::string::npos) logged = row.success;
    EXPECT_TRUE(logged) << "the log of the rerun must record the reserve given back";
    EXPECT_FALSE(fs::exists(image_->MountPoint() + "/" + kWorkFolder));
    EXPECT_EQ(FreeBytes(image_->MountPoint()), freeBefore);
    std::string fsck;
    ASSERT_TRUE(image_->Unmount());
    EXPECT_TRUE(image_->Check(&fsck)) << fsck;
}

TEST_F(DiskCliForensicTest, NasWipesDriveRAndFinishesItsLog) {
    SetUpImage(32);
    const std::string deleted = PlantDeletedFile("unattended", 100000);
    {
        std::ofstream hive(sandbox_.Root() + "/machine.reg", std::ios::app);
        hive << "\n[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\Drives]\n\"R\"=\"" << image_->MountPoint() << "\"\n";
    }
    const auto run = Run({"/nas"});
    EXPECT_EQ(run.exitCode, 2) << "the exit code is the argument count\n" << run.output;
    const std::string log = OnlyLog();
    const auto rows = test::ReadLogRows(log);
    ASSERT_EQ(rows.size(), 2u) << "free space and file-name table";
    EXPECT_TRUE(sandbox_.LogVerifies(log));
    EXPECT_FALSE(fs::exists(image_->MountPoint() + "/" + kWorkFolder));
    ASSERT_TRUE(image_->Unmount());
    EXPECT_TRUE(image_->FindMarkers({deleted}).empty());
}

// A letter mapped to the folder where a stick is mounted, while nothing is mounted there: the
// folder lies on the image, which a wipe of that letter would fill. It is refused, naming the
// folder, and the image keeps its free space.
TEST_F(DiskCliForensicTest, ALetterMappedToAFolderWithNothingMountedIsNotWiped) {
    SetUpImage(32);
    const std::string folder = image_->MountPoint() + "/usb";
    fs::create_directories(folder);
    {
        std::ofstream hive(sandbox_.Root() + "/machine.reg", std::ios::app);
        hive << "\n[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\Drives]\n\"E\"=\"" << folder << "/\"\n";
    }
    ::sync();
    const uint64_t freeBefore = FreeBytes(image_->MountPoint());
    const auto run = Run({"/ws", "e", "0", "wfs"});
    EXPECT_EQ(run.exitCode, 255) << run.output;
    EXPECT_NE(run.output.find("Drive E: nothing is mounted at \"" + folder + "\""), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(FreeBytes(image_->MountPoint()), freeBefore) << "the image must not be filled";
    const std::string log = OnlyLog();
    const auto rows = test::ReadLogRows(log);
    ASSERT_EQ(rows.size(), 2u) << "free space and file slack";
    for (const auto& row : rows) {
        EXPECT_FALSE(row.success) << row.text;
        EXPECT_NE(row.text.find("nothing is mounted at the folder this drive letter is mapped to"), std::string::npos);
    }
    EXPECT_TRUE(sandbox_.LogVerifies(log));
}

}  // namespace
}  // namespace knr::forensic

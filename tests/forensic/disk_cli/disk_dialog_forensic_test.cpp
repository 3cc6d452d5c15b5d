// The disk wipe dialog of the built program under a real X server, typed into as a user
// would: "/w" lists the loop-mounted ext4 image (the only drive of a fixture mount table, so
// the machine's own drives are never touched), Space marks it, Return asks, Alt+Y confirms,
// the progress window runs until both operations are done and Return closes the summary.
// Afterwards the log verifies, no work folder is left, and the raw image holds no marker of
// the files deleted before the wipe.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "cli_sandbox.h"
#include "forensic/support/forensic_image.h"
#include "gui/xvfb/virtual_display.h"

namespace knr::forensic {
namespace {

namespace fs = std::filesystem;
using knr::testing::HaveProgram;

// The program's exit code; a program still running after 120 seconds is killed (-1).
int Finish(pid_t pid) {
    for (int i = 0; i < 1200; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

TEST(DiskDialogForensicTest, TheDialogWipesTheMarkedDriveAndLeavesNoMarker) {
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string reason = UnavailableReason("ext4");
    if (!reason.empty()) GTEST_SKIP() << reason;
    std::string error;
    const std::unique_ptr<LoopImage> image = LoopImage::Create("ext4", 32, &error);
    ASSERT_NE(image, nullptr) << error;
    test::CliSandbox sandbox;
    const std::string mounts = sandbox.Root() + "/mounts";
    std::ofstream(mounts) << "forensic-image " << image->MountPoint() << " ext4 rw 0 0\n";

    const std::string marker = UniqueMarker("dialog");
    const std::string deleted = image->MountPoint() + "/deleted.txt";
    {
        std::ofstream out(deleted, std::ios::binary);
        for (int i = 0; i < 4000; ++i) out << marker << "\n";
    }
    ::sync();
    fs::remove(deleted);

    test::VirtualDisplay display;
    ASSERT_TRUE(display.Ready());
    const pid_t pid =
        sandbox.Start({"/w"}, sandbox.Root() + "/out.txt", {"DISPLAY=" + display.Name(), "KNR_MOUNT_TABLE=" + mounts});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(display.Type("Wipe free disk space", {{"key", "Down"}, {"key", "space"}, {"key", "Return"}}));
    EXPECT_TRUE(display.Type("Wipe drives", {{"key", "alt+y"}}));
    EXPECT_TRUE(display.Type("Summary", {{"key", "Return"}}));
    EXPECT_EQ(Finish(pid), 255);

    const auto logs = sandbox.LogFiles();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(sandbox.LogVerifies(logs[0]));
    const auto rows = test::ReadLogRows(logs[0]);
    ASSERT_EQ(rows.size(), 2u) << "free space and file slack of drive C:";
    EXPECT_NE(rows[0].text.find("Free space of drive C:"), std::string::npos) << rows[0].text;
    EXPECT_NE(rows[1].text.find("File slack of drive C:"), std::string::npos) << rows[1].text;
    EXPECT_TRUE(rows[0].success && rows[1].success);
    EXPECT_FALSE(fs::exists(image->MountPoint() + "/.knrshred-wipe"));
    ASSERT_TRUE(image->Unmount());
    EXPECT_TRUE(image->FindMarkers({marker}).empty()) << "the deleted file's content is still in the image";
}

}  // namespace
}  // namespace knr::forensic

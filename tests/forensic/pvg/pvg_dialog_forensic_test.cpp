// The shred dialog of the built program on a btrfs drive whose snapshot still holds the file
// being shredded, under a real X server and typed into as a user would: "/s FILE" lists the
// file of the live subvolume, Return shreds it, the previous-versions window comes owned by
// the progress window with two snapshots, one is unticked by key, Return removes the other
// and Return closes the summary. Afterwards the file and that snapshot are gone while the
// unticked one, the live subvolume and another one stay, and the log holds the removal row
// and verifies. The raw image is scanned for the
// file's content before and after the removal: removal frees the snapshot's blocks without
// overwriting them, so the counts are printed, not asserted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "forensic/pvg/snapshot_drive.h"
#include "forensic/support/forensic_image.h"
#include "gui/xvfb/virtual_display.h"
#include "integration/cli/cli_sandbox.h"

namespace knr::forensic {
namespace {

namespace fs = std::filesystem;
using knr::testing::HaveProgram;

void Write(const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

TEST(PvgDialogForensicTest, ShredDialogOnBtrfsRemovesTheSnapshotHoldingTheFile) {
    for (const char* program : {"Xvfb", "xdotool", "xprop"}) {
        if (!HaveProgram(program)) GTEST_SKIP() << program << " is not installed";
    }
    const std::string reason = UnavailableReason("btrfs");
    if (!reason.empty()) GTEST_SKIP() << reason;
    std::string error;
    const std::unique_ptr<LoopImage> image = LoopImage::Create("btrfs", 128, &error);
    ASSERT_NE(image, nullptr) << error;
    const std::string top = image->MountPoint();
    ASSERT_TRUE(CreateSubvolume(top + "/data") && CreateSubvolume(top + "/other"));
    const std::string marker = UniqueMarker("pvgdlg");
    const std::string content = RepeatedMarker(marker, 64 * 1024);
    const std::string secret = top + "/data/secret.txt";
    Write(secret, content);
    Write(top + "/data/kept.txt", "live");
    Write(top + "/other/kept.txt", "other");
    ::sync();
    ASSERT_TRUE(CreateSnapshot(top + "/data", top + "/snap"));
    ASSERT_TRUE(CreateSnapshot(top + "/other", top + "/snap-kept"));

    test::CliSandbox sandbox;
    sandbox.AddMachineSettings(SnapshotDriveSettings('S', top));
    test::VirtualDisplay display;
    ASSERT_TRUE(display.Ready());
    const std::string output = sandbox.Root() + "/out.txt";
    const pid_t pid = sandbox.Start({"/s", secret}, output, {"DISPLAY=" + display.Name()});
    ASSERT_GT(pid, 0);
    // A program left running by a failed step is ended before the image goes.
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            if (pid > 0) test::CliSandbox::Wait(pid, 0);
        }
    } reaper{pid};
    EXPECT_TRUE(display.Type("Shred files and folders", {{"key", "Return"}}));
    const std::string offer = display.FindWindow("Earlier versions of the shredded files");
    ASSERT_FALSE(offer.empty()) << test::ReadFile(output);
    const std::string progress = display.FindWindow("^Shredding$", false);
    EXPECT_FALSE(progress.empty());
    EXPECT_EQ(display.OwnerOf(offer), progress) << "the offer is owned by the progress window";
    // The file is shredded by now; what the raw image holds of it while the snapshot stays.
    ::sync();
    const size_t hitsWithSnapshot = image->FindOffsets(marker).size();
    EXPECT_GT(hitsWithSnapshot, 0u) << "the snapshot holds the shredded file's blocks";
    // Both snapshots come ticked, sorted by path; the user unticks the second one ("snap-kept")
    // with Down, Down, Space and removes the rest.
    EXPECT_TRUE(display.Type("Earlier versions of the shredded files",
                             {{"key", "Down"}, {"key", "Down"}, {"key", "space"}, {"key", "Return"}}));
    EXPECT_TRUE(display.Type("Summary", {{"key", "Return"}}));
    EXPECT_EQ(test::CliSandbox::Wait(pid, 120), 255) << test::ReadFile(output);
    reaper.pid = -1;

    EXPECT_FALSE(fs::exists(secret));
    EXPECT_FALSE(fs::exists(top + "/snap"));
    EXPECT_TRUE(IsSubvolume(top + "/data") && IsSubvolume(top + "/other") && IsSubvolume(top + "/snap-kept"));
    EXPECT_EQ(test::ReadFile(top + "/data/kept.txt"), "live");
    EXPECT_EQ(test::ReadFile(top + "/other/kept.txt"), "other");
    EXPECT_EQ(test::ReadFile(top + "/snap-kept/kept.txt"), "other");

    const std::vector<std::string> logs = sandbox.LogFiles();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(sandbox.LogVerifies(logs[0]));
    const std::vector<test::LogRow> rows = test::ReadLogRows(logs[0]);
    const auto removal =
        std::find_if(rows.begin(), rows.end(), [&](const test::LogRow& row) { return row.path == top + "/snap"; });
    ASSERT_NE(removal, rows.end()) << "no row for the snapshot among " << rows.size();
    EXPECT_TRUE(removal->success) << removal->text;
    EXPECT_NE(removal->text.find("Snapshot removed"), std::string::npos) << removal->text;
    EXPECT_NE(test::ReadFile(logs[0]).find("Earlier versions removed"), std::string::npos);

    ASSERT_TRUE(image->Unmount());
    const size_t hits = image->FindOffsets(marker).size();
    std::cout << "[ measure  ] marker hits in the raw btrfs image after the shred dialog's run: " << hitsWithSnapshot
              << " with the snapshot, " << hits << " after removing it (the file held "
              << content.size() / (marker.size() + 1) << " lines)\n";
    RecordProperty("hits_with_snapshot", static_cast<int>(hitsWithSnapshot));
    RecordProperty("hits_after_removal", static_cast<int>(hits));
}

}  // namespace
}  // namespace knr::forensic

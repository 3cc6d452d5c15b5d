// Proof that "/ras" and "/rs" shred the trash: on an ext4 image (with and without journal) that a
// fixture mount table names as drive C, the home trash and the drive's own trash receive
// files and a folder with unique marker contents, their records (whose former paths are
// markers too) and a size cache naming a marker. The scan of the raw image must find every
// marker before the run, and none after it; the trash folders must still be valid.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_sandbox.h"
#include "forensic/support/forensic_image.h"

namespace knr::forensic {
namespace {

class RecycleForensicTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const std::string reason = UnavailableReason(GetParam());
        if (!reason.empty()) GTEST_SKIP() << reason;
        std::string error;
        image_ = LoopImage::Create(GetParam(), 16, &error);
        ASSERT_NE(image_, nullptr) << error;
        std::ofstream(sandbox_.Root() + "/mounts") << "forensic-image " << image_->MountPoint() << " ext4 rw 0 0\n";
    }

    // One trashed file, one trashed folder, their records and a size-cache line.
    void PlantTrash(const std::string& trash, const std::string& tag) {
        const std::string fileMarker = UniqueMarker(tag + "file");
        const std::string treeMarker = UniqueMarker(tag + "tree");
        const std::string pathMarker = UniqueMarker(tag + "path");
        const std::string sizeMarker = UniqueMarker(tag + "sizes");
        WriteMarkerFile(trash + "/files/report.txt", fileMarker, 9000);
        WriteMarkerFile(trash + "/files/folder/inner/small.txt", treeMarker, 300);
        WriteMarkerFile(trash + "/files/folder/big.bin", treeMarker, 70000);
        std::filesystem::create_directories(trash + "/info");
        std::ofstream(trash + "/info/report.txt.trashinfo", std::ios::binary)
            << "[Trash Info]\nPath=/home/" << pathMarker << "/report.txt\nDeletionDate=2024-05-06T07:08:09\n";
        std::ofstream(trash + "/info/folder.trashinfo", std::ios::binary)
            << "[Trash Info]\nPath=/home/" << pathMarker << "/folder\nDeletionDate=2024-05-06T07:08:09\n";
        std::ofstream(trash + "/directorysizes", std::ios::binary) << "70300 1715000000 folder\n"
                                                                   << "1 1715000000 " << sizeMarker << "\n";
        markers_.insert(markers_.end(), {fileMarker, treeMarker, pathMarker, sizeMarker});
    }

    // Plants both trash folders, runs the command, and scans the raw image for the markers.
    void ExpectNoMarkerAfter(const std::vector<std::string>& args) {
        const std::string top = image_->MountPoint();
        const std::string dataHome = top + "/home/user/.local/share";
        const std::string homeTrash = dataHome + "/Trash";
        const std::string driveTrash = top + "/.Trash-" + std::to_string(::geteuid());
        PlantTrash(homeTrash, "home");
        PlantTrash(driveTrash, "drive");
        ::sync();

        ASSERT_TRUE(image_->Unmount());
        ASSERT_EQ(image_->FindMarkers(markers_).size(), markers_.size()) << "the scan must see what was planted";
        ASSERT_TRUE(image_->Mount());

        const knr::testing::CommandResult run =
            sandbox_.Run(args, {"KNR_MOUNT_TABLE=" + sandbox_.Root() + "/mounts", "XDG_DATA_HOME=" + dataHome});
        EXPECT_EQ(run.exitCode, 255) << run.output;
        for (const std::string& trash : {homeTrash, driveTrash}) {
            EXPECT_TRUE(std::filesystem::is_empty(trash + "/files")) << trash;
            EXPECT_TRUE(std::filesystem::is_empty(trash + "/info")) << trash;
            EXPECT_FALSE(std::filesystem::exists(trash + "/directorysizes")) << trash;
        }

        ASSERT_TRUE(image_->Unmount());
        EXPECT_EQ(image_->FindMarkers(markers_), std::vector<std::string>{}) << run.output;
        std::string fsck;
        EXPECT_TRUE(image_->Check(&fsck)) << fsck;
    }

    std::unique_ptr<LoopImage> image_;
    test::CliSandbox sandbox_;
    std::vector<std::string> markers_;
};

TEST_P(RecycleForensicTest, RasLeavesNoMarkerOfTheTrash) { ExpectNoMarkerAfter({"/ras", "1"}); }

TEST_P(RecycleForensicTest, RsLeavesNoMarkerOfTheTrash) { ExpectNoMarkerAfter({"/rs"}); }

INSTANTIATE_TEST_SUITE_P(Ext4, RecycleForensicTest, ::testing::Values("ext4", "ext4-nojournal"));

}  // namespace
}  // namespace knr::forensic

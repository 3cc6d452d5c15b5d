// The scan must find what a plain delete leaves behind, or every forensic test proving a
// wipe would pass vacuously.
#include "forensic/support/forensic_image.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace knr::forensic {
namespace {

class ForensicFixture : public ::testing::TestWithParam<const char*> {};

// The bytes must reach the image before the scan: fsync pushes the 8192 written bytes to the loop
// device, unlink frees their blocks without overwriting them, and Unmount both writes out the file
// system and detaches the device so the raw file is complete.
TEST_P(ForensicFixture, FindsTheMarkerOfAPlainlyDeletedFile) {
    const std::string reason = UnavailableReason(GetParam());
    if (!reason.empty()) GTEST_SKIP() << reason;
    std::string error;
    auto image = LoopImage::Create(GetParam(), 16, &error);
    ASSERT_TRUE(image) << error;
    const std::string marker = UniqueMarker("plaindelete");
    const std::string path = image->MountPoint() + "/victim.txt";
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    const std::string content = RepeatedMarker(marker, 8192);
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    fsync(fd);
    close(fd);
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_TRUE(image->Unmount(&error)) << error;
    // The second marker is fresh and never written, so a scan that reports every marker it is
    // asked about fails here, just as one that sees nothing does.
    EXPECT_EQ(image->FindMarkers({marker, UniqueMarker("absent")}), std::vector<std::string>{marker});
    std::string fsck;
    // Check runs the type's read-only checker; the image is already unmounted, so it is not
    // touched again.
    EXPECT_TRUE(image->Check(&fsck)) << fsck;
}

INSTANTIATE_TEST_SUITE_P(FileSystems, ForensicFixture,
                         ::testing::Values("ext4", "ext4-nojournal", "xfs", "ntfs", "btrfs"),
                         [](const auto& testParam) { return FsTypeTestName(testParam.param); });

}  // namespace
}  // namespace knr::forensic

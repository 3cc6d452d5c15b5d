/*
 * Tests the drive table, which assigns letters to mount-table entries and to folders given
 * explicit letters. Build takes mount text plus letter-to-folder pairs. Load takes the same inputs
 * from the files that the KNR_MOUNT_TABLE and KNR_MACHINE_HIVE variables point to. The expected
 * tables show pseudo file systems, unparsable lines and blank lines getting no drive, a later
 * mount on a point hiding an earlier one, root taking C, and drives listed in letter order.
 * ResolveRoot, Find and DisplayName look drives up by letter, and QuerySpace reads sizes of a real
 * path.
 */
#include "platform/drive_table.h"

#include "unit/platform/temp_folder.h"

#include <gtest/gtest.h>

namespace knr::platform {
namespace {

// Fields are device, mount point, type and options. \040 in a mount point is a space, as the
// expected "/media/cd rom" shows. /mnt/data/ and /mnt/data are the same point, so the later sdc1
// line wins.
constexpr char kMounts[] =
    "sysfs /sys sysfs rw,nosuid 0 0\n"
    "proc /proc proc rw 0 0\n"
    "/dev/sda2 / ext4 rw,relatime 0 0\n"
    "tmpfs /run tmpfs rw 0 0\n"
    "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
    "/dev/sda1 /boot/efi vfat rw 0 0\n"
    "this line does not parse\n"
    "\n"
    "/dev/sr0 /media/cd\\040rom iso9660 ro 0 0\n"
    "server:/export /srv/share nfs4 rw 0 0\n"
    "/dev/sdb1 /mnt/data/ xfs rw 0 0\n"
    "/dev/sdc1 /mnt/data xfs rw 0 0\n"
    "overlay /var/lib/docker/x overlay rw 0 0\n";

struct DriveCase {
    char letter;
    const char* mountPoint;
    const char* device;
    const char* fsType;
    DriveType type;
};

// Drives are compared position by position, so letter order is part of what is tested.
void ExpectDrives(const DriveTable& table, const std::vector<DriveCase>& expected) {
    ASSERT_EQ(table.Drives().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Drive& d = table.Drives()[i];
        SCOPED_TRACE(std::string(1, expected[i].letter));
        EXPECT_EQ(d.letter, expected[i].letter);
        EXPECT_EQ(d.mountPoint, expected[i].mountPoint);
        EXPECT_EQ(d.device, expected[i].device);
        EXPECT_EQ(d.fsType, expected[i].fsType);
        EXPECT_EQ(d.type, expected[i].type);
    }
}

TEST(DriveTable, LettersForRealFileSystemsWithRootAsC) {
    // Z names a folder under /mnt/data. Its trailing slash is dropped, and its device and type
    // come from the mount that holds it.
    const DriveTable table = DriveTable::Build(kMounts, {{'Z', "/mnt/data/sub/"}});
    ExpectDrives(table, {
                            {'C', "/", "/dev/sda2", "ext4", DriveType::Fixed},
                            {'D', "/boot/efi", "/dev/sda1", "vfat", DriveType::Fixed},
                            {'E', "/media/cd rom", "/dev/sr0", "iso9660", DriveType::CdRom},
                            // The later mount on /mnt/data hides the earlier one.
                            {'F', "/mnt/data", "/dev/sdc1", "xfs", DriveType::Fixed},
                            {'G', "/srv/share", "server:/export", "nfs4", DriveType::Remote},
                            // An explicit letter names a folder; it lies on the file system that holds it.
                            {'Z', "/mnt/data/sub", "/dev/sdc1", "xfs", DriveType::Fixed},
                        });
    // Bit n stands for letter 'A'+n: C through G are bits 2 to 6, and Z is bit 25.
    EXPECT_EQ(table.LogicalDrivesMask(), (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6) | (1u << 25));
}

TEST(DriveTable, ExplicitLettersWinOverTheAutomaticOnes) {
    // A lower-case explicit c takes C, so root moves to D and the rest shift up one letter. The
    // relative folder for D is ignored, and D is still assigned automatically.
    const DriveTable table = DriveTable::Build(kMounts, {{'c', "/mnt/data"}, {'D', "relative/ignored"}});
    ExpectDrives(table, {
                            {'C', "/mnt/data", "/dev/sdc1", "xfs", DriveType::Fixed},
                            {'D', "/", "/dev/sda2", "ext4", DriveType::Fixed},
                            {'E', "/boot/efi", "/dev/sda1", "vfat", DriveType::Fixed},
                            {'F', "/media/cd rom", "/dev/sr0", "iso9660", DriveType::CdRom},
                            {'G', "/srv/share", "server:/export", "nfs4", DriveType::Remote},
                        });
}

TEST(DriveTable, RootsResolveAndNamesShowTheLetter) {
    const DriveTable table = DriveTable::Build(kMounts, {});
    // Accepted forms are a letter alone, letter and colon, and letter, colon and either slash, in
    // either case. An unknown letter, empty text, a path past the root, or two letters give
    // nothing.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"C", "/"},
        {"c:", "/"},
        {"C:\\", "/"},
        {"e:/", "/media/cd rom"},
        {"Q:\\", std::nullopt},
        {"", std::nullopt},
        {"C:\\x", std::nullopt},
        {"CD", std::nullopt},
    };
    for (const auto& [root, expected] : cases) EXPECT_EQ(table.ResolveRoot(root), expected) << root;

    // DisplayName shows the label when one is set, else the mount point, then the letter in
    // parentheses.
    Drive labelled = *table.Find('g');
    EXPECT_EQ(DriveTable::DisplayName(labelled), "/srv/share (G:)");
    labelled.label = "Backup";
    EXPECT_EQ(DriveTable::DisplayName(labelled), "Backup (G:)");
    EXPECT_EQ(table.Find('Y'), nullptr);
}

TEST(DriveTable, LoadReadsTheFixtureTableAndTheMachineHive) {
    test::TempFolder folder;
    test::ScopedEnv env;
    // The hive maps X to the temporary folder and a lower-case y to /proc, which has no automatic
    // letter.
    env.Set("KNR_MOUNT_TABLE", folder.Write("mounts", kMounts));
    env.Set("KNR_MACHINE_HIVE", folder.Write("machine.reg",
                                             "Windows Registry Editor Version 5.00\n\n"
                                             "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\Drives]\n"
                                             "\"X:\"=\"" +
                                                 folder.Path() +
                                                 "\"\n\"Number\"=dword:1\n"
                                                 "\"y\"=\"/proc\"\n"));
    const DriveTable table = DriveTable::Load();
    ASSERT_NE(table.Find('X'), nullptr);
    EXPECT_EQ(table.Find('X')->mountPoint, folder.Path());
    // A letter mapped to a folder where nothing is mounted is marked, whatever the table says.
    EXPECT_FALSE(table.Find('X')->mounted);
    ASSERT_NE(table.Find('Y'), nullptr);
    // /proc is a mount point in the fixture table, so the letter mapped to it reads as mounted.
    EXPECT_TRUE(table.Find('Y')->mounted);
    EXPECT_TRUE(table.Find('C')->mounted);
    EXPECT_EQ(table.ResolveRoot("C:\\"), "/");
    EXPECT_EQ(table.Find('E')->type, DriveType::CdRom);
}

TEST(DriveTable, SpaceOfAMountedFileSystem) {
    // Sizes come from the real root file system, so only their order is checked: available within
    // free within total.
    const auto space = QuerySpace("/");
    ASSERT_TRUE(space.has_value());
    EXPECT_GT(space->totalBytes, 0u);
    EXPECT_LE(space->availableBytes, space->freeBytes);
    EXPECT_LE(space->freeBytes, space->totalBytes);
    EXPECT_GT(space->blockSize, 0u);
    EXPECT_FALSE(QuerySpace("/no/such/folder/here").has_value());
}

}  // namespace
}  // namespace knr::platform

// Proof of shredding on real file systems: files and a folder tree with unique marker
// contents and unique long names are shredded through the engine module (by the test
// driver), the image is unmounted and its raw bytes are searched (ASCII and UTF-16LE).
// Before shredding the same scan must find every marker, so a scan that sees nothing
// cannot make the test pass. File names are checked where the file system keeps no
// journal copy of its folder blocks (ext4 without a journal, NTFS through ntfs-3g); on a
// journalled ext4 and on xfs the journal keeps old folder blocks, so only contents are
// checked there.
//
// NTFS: ntfs-3g leaves the old bytes of folder-index entries that it moves (when a folder's
// index outgrows its file record, already while the files are created) or frees (when a
// folder is removed) in the unused tail of file records. No file operation reaches those
// tails; wiping the drive's file-name table does. So on NTFS a name may remain only in the
// unused tail of a file record; anywhere else (a record's live attributes, an index block,
// data) fails the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "forensic/support/forensic_image.h"
#include "forensic/support/run_command.h"

namespace knr::forensic {
namespace {

const std::string kDriver = std::string(KNR_BIN_DIR) + "/knr_shred_driver";

struct Planted {
    std::vector<std::string> contents;  // markers inside files
    std::vector<std::string> names;     // markers in file and folder names
};

// A long unique name: NTFS keeps names up to 255 UTF-16 units, so 120 characters fit all.
std::string LongName(const std::string& tag) {
    std::string name = UniqueMarker(tag);
    while (name.size() < 120) name += "x";
    return name;
}

// Files of several sizes (resident in an NTFS record, one block, many blocks) and a tree.
Planted PlantSet(const std::string& root, const std::string& tag) {
    Planted planted;
    std::filesystem::create_directories(root);
    const size_t sizes[] = {200, 5000, 300000};
    for (size_t size : sizes) {
        const std::string content = UniqueMarker(tag + "content" + std::to_string(size));
        const std::string name = LongName(tag + "file" + std::to_string(size));
        WriteMarkerFile(root + "/" + name, content, size);
        planted.contents.push_back(content);
        planted.names.push_back(name);
    }
    std::string folder = root + "/tree";
    for (int depth = 0; depth < 3; ++depth) {
        const std::string name = LongName(tag + "folder" + std::to_string(depth));
        folder += "/" + name;
        std::filesystem::create_directories(folder);
        planted.names.push_back(name);
        const std::string content = UniqueMarker(tag + "treecontent" + std::to_string(depth));
        const std::string fileName = LongName(tag + "treefile" + std::to_string(depth));
        WriteMarkerFile(folder + "/" + fileName, content, 3000 + depth * 7000);
        planted.contents.push_back(content);
        planted.names.push_back(fileName);
    }
    return planted;
}

std::string Shred(int method, const std::string& path) {
    const testing::CommandResult run = testing::RunCommand({kDriver, "-m", std::to_string(method), path});
    return run.exitCode == 0 ? std::string() : "driver exit " + std::to_string(run.exitCode) + ": " + run.output;
}

std::vector<std::string> Join(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

bool NamesAreChecked(const std::string& fsType) { return fsType == "ext4-nojournal" || fsType == "ntfs"; }

std::string Utf16(const std::string& ascii) {
    std::string wide;
    for (char c : ascii) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

std::string ReadRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether offset lies in an NTFS file record ("FILE", 1 KiB) past its bytes in use.
bool InRecordTail(const std::string& raw, size_t offset) {
    const size_t record = offset / 1024 * 1024;
    if (record + 1024 > raw.size() || raw.compare(record, 4, "FILE") != 0) return false;
    uint32_t used = 0;
    std::memcpy(&used, raw.data() + record + 0x18, sizeof(used));
    return offset - record >= used;
}

// A test on one image of the type and size it needs.
class ShredImageTest : public ::testing::Test {
protected:
    // Creates and mounts the image; skips the test where such images cannot be made here.
    void CreateImage(const char* fsType, int sizeMiB) {
        const std::string reason = UnavailableReason(fsType);
        if (!reason.empty()) GTEST_SKIP() << reason;
        if (::access(kDriver.c_str(), X_OK) != 0) GTEST_SKIP() << "driver not built: " << kDriver;
        std::string error;
        image_ = LoopImage::Create(fsType, sizeMiB, &error);
        ASSERT_TRUE(image_) << error;
    }
    // Unmounts, scans for everything planted (all must be found: the scan works), mounts.
    void ExpectPlantedOnDisk(const std::vector<std::string>& markers) {
        std::string error;
        ::sync();
        ASSERT_TRUE(image_->Unmount(&error)) << error;
        std::vector<std::string> found = image_->FindMarkers(markers);
        std::sort(found.begin(), found.end());
        std::vector<std::string> expected = markers;
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(found, expected) << "the raw scan must see every planted marker first";
        ASSERT_TRUE(image_->Mount(&error)) << error;
    }
    std::vector<std::string> RemainingAfterUnmount(const std::vector<std::string>& markers) {
        std::string error;
        EXPECT_TRUE(image_->Unmount(&error)) << error;
        return image_->FindMarkers(markers);
    }

    std::unique_ptr<LoopImage> image_;
};

class ShredForensic : public ShredImageTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { CreateImage(GetParam(), 24); }
};

TEST_P(ShredForensic, FilesAndTreeLeaveNoMarkerWithMethods0_1_3_12) {
    const std::string fsType = GetParam();
    Planted all;
    struct Target {
        int method;
        std::string root;
    };
    std::vector<Target> targets;
    for (int method : {0, 1, 3, 12}) {
        const std::string root = image_->MountPoint() + "/set" + std::to_string(method);
        const Planted planted = PlantSet(root, "m" + std::to_string(method));
        all.contents = Join(all.contents, planted.contents);
        all.names = Join(all.names, planted.names);
        targets.push_back({method, root});
    }
    ExpectPlantedOnDisk(Join(all.contents, NamesAreChecked(fsType) ? all.names : std::vector<std::string>{}));
    for (const Target& target : targets) {
        // The files one by one through a pattern, then the tree as a folder.
        EXPECT_EQ(Shred(target.method, target.root + "/m*"), "") << target.root;
        EXPECT_EQ(Shred(target.method, target.root + "/tree"), "") << target.root;
        EXPECT_TRUE(std::filesystem::is_empty(target.root)) << target.root;
    }
    EXPECT_EQ(RemainingAfterUnmount(all.contents), std::vector<std::string>{}) << fsType << ": contents remain";
    if (fsType == "ext4-nojournal") {
        EXPECT_EQ(image_->FindMarkers(all.names), std::vector<std::string>{}) << fsType << ": names remain";
    }
    if (fsType == "ntfs") {
        const std::string raw = ReadRaw(image_->ImagePath());
        size_t leftInTails = 0;
        for (const std::string& name : all.names) {
            for (const std::string& form : {name, Utf16(name)}) {
                for (size_t offset : image_->FindOffsets(form)) {
                    const bool tail = InRecordTail(raw, offset);
                    EXPECT_TRUE(tail) << "name " << name << " remains in a live structure at offset " << offset;
                    leftInTails += tail ? 1 : 0;
                }
            }
        }
        std::cout << "ntfs: " << leftInTails << " copies of names remain in unused file-record tails left by "
                  << "ntfs-3g (the drive's file-name table wipe clears them)\n";
    }
    std::string fsck;
    EXPECT_TRUE(image_->Check(&fsck)) << fsck;
}

// Every method once, on ext4 without a journal (contents and names are checked there).
class ShredForensicEveryMethod : public ShredForensic {};

TEST_P(ShredForensicEveryMethod, OneSmallFilePerMethodLeavesNoMarker) {
    std::vector<std::string> markers;
    std::vector<std::string> paths;
    for (int method = 0; method < 13; ++method) {
        const std::string content = UniqueMarker("method" + std::to_string(method));
        const std::string name = LongName("methodname" + std::to_string(method));
        const std::string path = image_->MountPoint() + "/" + name;
        WriteMarkerFile(path, content, 1500);
        markers.push_back(content);
        markers.push_back(name);
        paths.push_back(path);
    }
    ExpectPlantedOnDisk(markers);
    for (int method = 0; method < 13; ++method) {
        EXPECT_EQ(Shred(method, paths[static_cast<size_t>(method)]), "") << "method " << method;
    }
    EXPECT_EQ(RemainingAfterUnmount(markers), std::vector<std::string>{});
}

// On a copy-on-write file system an overwrite lands in new blocks: the file is removed, but
// the engine must not call it shredded.
TEST(ShredForensicCopyOnWrite, BtrfsFileIsNotReportedAsShredded) {
    const std::string reason = UnavailableReason("btrfs");
    if (!reason.empty()) GTEST_SKIP() << reason;
    if (::access(kDriver.c_str(), X_OK) != 0) GTEST_SKIP() << "driver not built: " << kDriver;
    std::string error;
    auto image = LoopImage::Create("btrfs", 128, &error);
    ASSERT_TRUE(image) << error;
    const std::string path = image->MountPoint() + "/cow.txt";
    WriteMarkerFile(path, UniqueMarker("cow"), 8192);
    ::sync();
    const testing::CommandResult run = testing::RunCommand({kDriver, "-m", "1", path});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(path + " 21 0"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Writes content at offset into path (created when missing) and flushes it.
void WriteAt(const std::string& path, const std::string& content, off_t offset) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::pwrite(fd, content.data(), content.size(), offset), static_cast<ssize_t>(content.size()));
    ::fsync(fd);
    ::close(fd);
}

uint64_t FreeBytes(const std::string& mountPoint) {
    struct statvfs fs {};
    ::statvfs(mountPoint.c_str(), &fs);
    return static_cast<uint64_t>(fs.f_bfree) * fs.f_frsize;
}

using ShredForensicLayout = ShredImageTest;

// A file with another name outside what was named is left alone, that name intact byte for
// byte; a file whose names are all among the job's targets loses its content on the disk.
TEST_F(ShredForensicLayout, HardLinksInsideAndOutsideTheTargets) {
    CreateImage("ext4-nojournal", 24);
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string root = image_->MountPoint();
    const std::vector<std::string> markers = {UniqueMarker("outsidelink"), UniqueMarker("insidelink")};
    const std::string outside = RepeatedMarker(markers[0], 20000);
    for (const char* folder : {"/named", "/home", "/a", "/b"}) std::filesystem::create_directories(root + folder);
    WriteMarkerFile(root + "/named/file", markers[0], outside.size());
    ASSERT_EQ(::link((root + "/named/file").c_str(), (root + "/home/other").c_str()), 0);
    WriteMarkerFile(root + "/a/first", markers[1], 20000);
    ASSERT_EQ(::link((root + "/a/first").c_str(), (root + "/b/second").c_str()), 0);
    ExpectPlantedOnDisk(markers);

    testing::CommandResult run = testing::RunCommand({kDriver, "-m", "1", root + "/named"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(root + "/named/file 22 0"), std::string::npos) << run.output;
    EXPECT_EQ(ReadRaw(root + "/home/other"), outside);
    EXPECT_EQ(ReadRaw(root + "/named/file"), outside);

    run = testing::RunCommand({kDriver, "-m", "1", root + "/a/first", root + "/b/second"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(std::filesystem::exists(root + "/a/first"));
    EXPECT_FALSE(std::filesystem::exists(root + "/b/second"));
    EXPECT_EQ(RemainingAfterUnmount(markers), std::vector<std::string>{markers[0]})
        << "only the file that has a name outside the targets may remain";
}

// A sparse file of 1 GiB with data at both ends on a 64 MiB file system: only its blocks
// are overwritten; the free space never shrinks, and no marker remains.
TEST_F(ShredForensicLayout, SparseFileNeverFillsTheFileSystem) {
    CreateImage("ext4", 64);
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string path = image_->MountPoint() + "/sparse.img";
    const uint64_t size = 1ull << 30;
    const std::string head = UniqueMarker("sparsehead");
    const std::string tail = UniqueMarker("sparsetail");
    WriteAt(path, RepeatedMarker(head, 16384), 0);
    WriteAt(path, RepeatedMarker(tail, 16384), static_cast<off_t>(size - 16384));
    ExpectPlantedOnDisk({head, tail});
    const uint64_t freeBefore = FreeBytes(image_->MountPoint());

    std::atomic<bool> running{true};
    std::atomic<uint64_t> leastFree{freeBefore};
    std::thread watcher([&] {
        while (running) {
            leastFree = std::min<uint64_t>(leastFree, FreeBytes(image_->MountPoint()));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const testing::CommandResult kept = testing::RunCommand({kDriver, "-m", "3", "--leave", path});
    const uint64_t freeAfterLeave = FreeBytes(image_->MountPoint());
    const testing::CommandResult removed = testing::RunCommand({kDriver, "-m", "3", path});
    running = false;
    watcher.join();

    EXPECT_EQ(kept.exitCode, 0) << kept.output;
    EXPECT_EQ(freeAfterLeave, freeBefore) << "overwriting in place allocates nothing";
    EXPECT_EQ(removed.exitCode, 0) << removed.output;
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_GE(leastFree.load(), freeBefore) << "the free space shrank while the file was overwritten";
    EXPECT_GT(FreeBytes(image_->MountPoint()), freeBefore);
    EXPECT_EQ(RemainingAfterUnmount({head, tail}), std::vector<std::string>{});
}

// Two reflinked copies on xfs share their blocks. Shredding one leaves the other intact (its
// data stays on the disk, as it must) and the result says copies remain; a part that the
// shredded file no longer shared is overwritten.
TEST_F(ShredForensicLayout, ReflinkedCopyStaysIntactAndTheResultSaysCopiesRemain) {
    CreateImage("xfs", 300);
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string root = image_->MountPoint();
    const std::string sharedMarker = UniqueMarker("reflinkshared");
    const std::string ownMarker = UniqueMarker("reflinkown");
    const std::string shared = RepeatedMarker(sharedMarker, 128 * 1024);
    WriteAt(root + "/original", shared, 0);
    const testing::CommandResult copy =
        testing::RunCommand({"cp", "--reflink=always", root + "/original", root + "/copy"});
    if (copy.exitCode != 0) GTEST_SKIP() << "no reflinks on this xfs: " << copy.output;
    // The original's second half gets blocks of its own.
    WriteAt(root + "/original", RepeatedMarker(ownMarker, 64 * 1024), 64 * 1024);
    ExpectPlantedOnDisk({sharedMarker, ownMarker});

    const testing::CommandResult run = testing::RunCommand({kDriver, "-m", "1", root + "/original"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(root + "/original 24 0"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(root + "/original"));
    EXPECT_EQ(ReadRaw(root + "/copy"), shared);
    EXPECT_EQ(RemainingAfterUnmount({sharedMarker, ownMarker}), std::vector<std::string>{sharedMarker});
    std::string fsck;
    EXPECT_TRUE(image_->Check(&fsck)) << fsck;
}

INSTANTIATE_TEST_SUITE_P(Ext4NoJournal, ShredForensicEveryMethod, ::testing::Values("ext4-nojournal"));
INSTANTIATE_TEST_SUITE_P(FileSystems, ShredForensic, ::testing::Values("ext4", "ext4-nojournal", "xfs", "ntfs"),
                         [](const auto& testParam) { return FsTypeTestName(testParam.param); });

}  // namespace
}  // namespace knr::forensic

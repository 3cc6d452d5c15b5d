// Proof of the disk engine on real file systems: after a wipe the raw image holds no marker
// of a deleted file, no marker planted into a file's slack, and (with the file-name table)
// no name of a deleted file; the file system checks clean, its free space is what it was,
// live files keep content, size and times, and no work folder is left, also after an abort
// and after a killed run. Copy-on-write file systems are reported, not wiped.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "knr/abi/disk_engine.h"
#include "forensic/support/forensic_image.h"
#include "forensic/support/run_command.h"
#include "platform/message_sink.h"
#include "platform/named_objects.h"

namespace knr::forensic {
namespace {

using FreeSpaceFn = decltype(&KNRWipeFreeDiskSpace);
using SlackFn = decltype(&KNRWipeFileSlack);
using FreeSpaceSmFn = decltype(&KNRWipeFreeDiskSpaceSM);

struct Engine {
    void* module = ::dlopen(KNR_BIN_DIR "/KNRDiskShred.dll", RTLD_NOW);
    FreeSpaceFn freeSpace = module ? reinterpret_cast<FreeSpaceFn>(::dlsym(module, "KNRWipeFreeDiskSpace")) : nullptr;
    SlackFn slack = module ? reinterpret_cast<SlackFn>(::dlsym(module, "KNRWipeFileSlack")) : nullptr;
    FreeSpaceSmFn freeSpaceSm =
        module ? reinterpret_cast<FreeSpaceSmFn>(::dlsym(module, "KNRWipeFreeDiskSpaceSM")) : nullptr;
    ~Engine() {
        if (module) ::dlclose(module);
    }
};

uint64_t FreeBlocks(const std::string& mountPoint) {
    ::sync();
    struct statvfs st = {};
    ::statvfs(mountPoint.c_str(), &st);
    return st.f_bfree;
}

bool Exists(const std::string& path) {
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0;
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Repeat(const std::string& text, size_t bytes) {
    std::string out;
    while (out.size() < bytes) out += text + "\n";
    return out;
}

// An image of one file system with drive letter "R" pointing at its mount point.
class DiskWipeTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const std::string reason = UnavailableReason(GetParam());
        if (!reason.empty()) GTEST_SKIP() << reason;
        ASSERT_TRUE(engine_.freeSpace && engine_.slack && engine_.freeSpaceSm) << ::dlerror();
        std::string error;
        image_ = LoopImage::Create(GetParam(), ImageMiB(), &error);
        ASSERT_TRUE(image_) << error;
        hive_ = image_->ImagePath() + ".reg";
        std::ofstream(hive_) << "Windows Registry Editor Version 5.00\n\n"
                             << "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\Drives]\n\"R\"=\""
                             << image_->MountPoint() << "\"\n";
        ::setenv("KNR_MACHINE_HIVE", hive_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("KNR_MACHINE_HIVE");
        if (!hive_.empty()) ::unlink(hive_.c_str());
    }
    virtual int ImageMiB() const { return 24; }
    std::string Path(const std::string& name) const { return image_->MountPoint() + "/" + name; }
    std::string WorkFolder() const { return Path(".knrshred-wipe"); }
    // A fresh mount: xfs gives back speculative preallocations, so free space is stable.
    void Remount() {
        std::string error;
        ASSERT_TRUE(image_->Unmount(&error)) << error;
        ASSERT_TRUE(image_->Mount(&error)) << error;
    }
    void UnmountAndCheck() {
        std::string error, fsck;
        ASSERT_TRUE(image_->Unmount(&error)) << error;
        EXPECT_TRUE(image_->Check(&fsck)) << fsck;
    }

    Engine engine_;
    std::unique_ptr<LoopImage> image_;
    std::string hive_;
};

class InPlaceWipe : public DiskWipeTest {};

TEST_P(InPlaceWipe, FreeSpaceWipeLeavesNoMarkerOfDeletedFilesAndKeepsLiveOnes) {
    std::vector<std::string> deleted;
    for (int i = 0; i < 6; ++i) {
        deleted.push_back(UniqueMarker("deleted"));
        WriteFile(Path("victim" + std::to_string(i)), Repeat(deleted.back(), 96 * 1024));
    }
    const std::string kept = UniqueMarker("kept");
    const std::string keptContent = Repeat(kept, 40 * 1024);
    WriteFile(Path("kept.txt"), keptContent);
    ::sync();
    for (int i = 0; i < 6; ++i) ASSERT_EQ(::unlink(Path("victim" + std::to_string(i)).c_str()), 0);
    Remount();
    const uint64_t freeBefore = FreeBlocks(image_->MountPoint());

    EXPECT_EQ(engine_.freeSpace('R', 0, 0, 0, 0, 0, 0, 1), KNR_DISK_DONE);

    EXPECT_EQ(FreeBlocks(image_->MountPoint()), freeBefore);
    EXPECT_FALSE(Exists(WorkFolder()));
    EXPECT_EQ(ReadFile(Path("kept.txt")), keptContent);
    UnmountAndCheck();
    std::vector<std::string> all = deleted;
    all.push_back(kept);
    EXPECT_EQ(image_->FindMarkers(all), std::vector<std::string>{kept});
}

TEST_P(InPlaceWipe, SlackWipeRemovesAPlantedMarkerAndKeepsContentSizeAndTimes) {
    // 5000 bytes: the last block (of 1, 2 or 4 KiB) is partly used on every file system here.
    const std::string tail = UniqueMarker("tail");
    std::string content = Repeat(UniqueMarker("body"), 5000 - tail.size());
    content.resize(5000 - tail.size());
    content += tail;
    WriteFile(Path("slack.bin"), content);
    const struct timespec times[2] = {{981173106, 0}, {981173106, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path("slack.bin").c_str(), times, 0), 0);
    std::string error;
    ASSERT_TRUE(image_->Unmount(&error)) << error;
    const auto offsets = image_->FindOffsets(tail);
    ASSERT_EQ(offsets.size(), 1u);
    const std::string planted = UniqueMarker("slack");
    ASSERT_TRUE(image_->WriteRaw(offsets[0] + tail.size() + 16, planted));
    ASSERT_TRUE(image_->Mount(&error)) << error;

    EXPECT_EQ(engine_.slack("R:\\", 0, 0, 0, 0, 0, 0, 0), KNR_DISK_DONE);

    struct stat st = {};
    ASSERT_EQ(::stat(Path("slack.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 5000);
    EXPECT_EQ(st.st_mtim.tv_sec, 981173106);
    EXPECT_EQ(st.st_atim.tv_sec, 981173106);
    EXPECT_EQ(ReadFile(Path("slack.bin")), content);
    EXPECT_FALSE(Exists(WorkFolder()));
    UnmountAndCheck();
    EXPECT_EQ(image_->FindMarkers({planted, tail}), std::vector<std::string>{tail});
}

// Names of deleted files: in a folder removed as a whole, and deleted from a folder that
// stays. The file-name table wipe must leave neither in the raw image (journal included),
// except on NTFS for names deleted from a folder that stays; what remained before and
// after the wipe is printed for the record.
TEST_P(InPlaceWipe, FileTableWipeLeavesNoNameOfDeletedFiles) {
    ASSERT_EQ(::mkdir(Path("gone").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(Path("stays").c_str(), 0700), 0);
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
        names.push_back(UniqueMarker("gonename"));
        WriteFile(Path("gone/" + names.back()), "x");
        names.push_back(UniqueMarker("livename"));
        WriteFile(Path("stays/" + names.back()), "x");
    }
    ::sync();
    for (const std::string& name : names)
        ::unlink(Path((name.rfind("gone", 0) == 0 ? "gone/" : "stays/") + name).c_str());
    ASSERT_EQ(::rmdir(Path("gone").c_str()), 0);
    std::string error;
    ASSERT_TRUE(image_->Unmount(&error)) << error;
    std::printf("[ names ] %s: %zu of %zu deleted names in the raw image before the wipe\n", GetParam(),
                image_->FindMarkers(names).size(), names.size());
    ASSERT_TRUE(image_->Mount(&error)) << error;

    std::mutex lock;
    std::vector<std::pair<uint32_t, intptr_t>> received;
    platform::MessageSink sink(
        [&](uint32_t message, uintptr_t, intptr_t l) {
            std::lock_guard<std::mutex> guard(lock);
            received.emplace_back(message, l);
            return intptr_t{0};
        },
        platform::SinkDelivery::Inline);
    EXPECT_EQ(engine_.freeSpaceSm('R', 0, sink.Handle(), 1), KNR_DISK_DONE);

    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().first, static_cast<uint32_t>(KNR_MSG_FILE_TABLE_DONE));
    EXPECT_EQ(received.back().second, ('R' << 16) | (500 + KNR_DISK_DONE));
    EXPECT_FALSE(Exists(WorkFolder()));
    UnmountAndCheck();
    const auto left = image_->FindMarkers(names);
    std::printf("[ names ] %s: %zu of %zu deleted names in the raw image after the wipe\n", GetParam(), left.size(),
                names.size());
    for (const std::string& name : left) std::printf("[ names ]   left: %s\n", name.c_str());
    // NTFS keeps entries of names deleted from a folder that still exists inside that
    // folder's own index, which is live metadata of the folder and not reached.
    const bool liveFolderIndexKept = std::string(GetParam()) == "ntfs";
    for (const std::string& name : left) EXPECT_TRUE(liveFolderIndexKept && name.rfind("livename", 0) == 0) << name;
}

TEST_P(InPlaceWipe, AbortWhilePausedLeavesNoWorkFolderAndNoFullDisk) {
    const uint64_t freeBefore = FreeBlocks(image_->MountPoint());
    auto pause = platform::CreateNamedEvent("DiskShredPause", true, false);
    int32_t result = 0;
    std::thread wipe([&] { result = engine_.freeSpace('R', 1, 0, 0, 0, 0, 0, 1); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Exists(WorkFolder()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(Exists(WorkFolder()));
    auto abort = platform::CreateNamedEvent("DiskShredAbort", true, true);
    wipe.join();
    abort.reset();
    pause.reset();
    EXPECT_EQ(result, KNR_DISK_ABORTED);
    EXPECT_FALSE(Exists(WorkFolder()));
    // The fill is gone; NTFS may keep a grown record table (it never shrinks), so allow 1%.
    EXPECT_GE(FreeBlocks(image_->MountPoint()), freeBefore - freeBefore / 100);
    UnmountAndCheck();
}

INSTANTIATE_TEST_SUITE_P(FileSystems, InPlaceWipe, ::testing::Values("ext4-nojournal", "ext4", "xfs", "ntfs"));

// A wipe killed halfway leaves its work folder and a full disk; the next run removes both.
class KilledWipe : public DiskWipeTest {
protected:
    int ImageMiB() const override { return 512; }
};

TEST_P(KilledWipe, NextRunRemovesTheLeftoverWorkFolder) {
    const uint64_t freeBefore = FreeBlocks(image_->MountPoint());
    const std::string driver = std::string(KNR_BIN_DIR) + "/../tests/knr_disk_driver";
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(driver.c_str()), const_cast<char*>("free"), const_cast<char*>("R"),
                    const_cast<char*>("1"), nullptr};
    ASSERT_EQ(::posix_spawn(&pid, driver.c_str(), nullptr, nullptr, argv, environ), 0);
    // Kill it once the fill has taken a quarter of the free space.
    struct statvfs st = {};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ::statvfs(image_->MountPoint().c_str(), &st);
    } while (st.f_bfree > freeBefore * 3 / 4 && std::chrono::steady_clock::now() < deadline);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the wipe ended before it could be killed";
    EXPECT_TRUE(Exists(WorkFolder()));

    const auto rerun = knr::testing::RunCommand({driver, "free", "R", "0"});
    EXPECT_EQ(rerun.output, std::to_string(KNR_DISK_DONE) + "\n");
    EXPECT_FALSE(Exists(WorkFolder()));
    EXPECT_EQ(FreeBlocks(image_->MountPoint()), freeBefore);
    UnmountAndCheck();
}

INSTANTIATE_TEST_SUITE_P(FileSystems, KilledWipe, ::testing::Values("ext4"));

class CopyOnWriteWipe : public DiskWipeTest {};

TEST_P(CopyOnWriteWipe, IsReportedAndNothingIsWritten) {
    const uint64_t freeBefore = FreeBlocks(image_->MountPoint());
    EXPECT_EQ(engine_.freeSpace('R', 0, 0, 0, 0, 0, 0, 1), KNR_DISK_COPY_ON_WRITE);
    EXPECT_EQ(engine_.slack("R:\\", 0, 0, 0, 0, 0, 0, 0), KNR_DISK_COPY_ON_WRITE);
    EXPECT_FALSE(Exists(WorkFolder()));
    EXPECT_EQ(FreeBlocks(image_->MountPoint()), freeBefore);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, CopyOnWriteWipe, ::testing::Values("btrfs"));

}  // namespace
}  // namespace knr::forensic

// The disk engine's fill and work folder on a scratch folder, with the file system's
// answers (a full disk, an I/O error) injected, and its messages recorded.
#include "diskshred/free_space_wipe.h"
#include "knr/abi/disk_engine.h"
#include "diskshred/work_folder.h"
#include "platform/message_sink.h"
#include "platform/named_objects.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

namespace knr::diskshred {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder made by mkdtemp and removes it with its contents afterwards.
class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/knr-disk-unit-XXXXXX";
        root_ = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string root_;
};

// Writes nothing but answers like a disk that takes budget bytes of new data (overwriting
// what a file already holds takes nothing), then fails with error. The fill writes from two
// threads, so the disk's state is locked.
FillIo BudgetIo(uint64_t budget, int error, uint64_t* taken) {
    // Written length per inode, shared by every copy of the write function so that both fill
    // threads see one disk.
    auto extents = std::make_shared<std::map<ino_t, uint64_t>>();
    auto lock = std::make_shared<std::mutex>();
    return {[budget, error, taken, extents, lock](int fd, const void*, size_t size, off_t offset) -> ssize_t {
                std::lock_guard<std::mutex> guard(*lock);
                struct stat st = {};
                ::fstat(fd, &st);
                uint64_t& extent = (*extents)[st.st_ino];
                const uint64_t end = static_cast<uint64_t>(offset) + size;
                // Only bytes past a file's current extent cost budget: writing 4096 bytes at
                // offset 0 over 1000 written bytes grows it by 3096.
                const uint64_t grow = end > extent ? end - std::max<uint64_t>(extent, offset) : 0;
                if (grow == 0) return static_cast<ssize_t>(size);
                if (*taken >= budget) return errno = error, -1;
                // A write that crosses the budget is cut short: with 100 bytes left, that write
                // sets the extent to 1100 and reports 1100 bytes written, and the next growing
                // write fails with error.
                const uint64_t n = std::min<uint64_t>(grow, budget - *taken);
                *taken += n;
                extent = std::max<uint64_t>(extent, offset) + n;
                return static_cast<ssize_t>(extent - static_cast<uint64_t>(offset));
            },
            [](int) { return 0; }};
}

// One fill run: the method number, how many bytes the disk takes, the errno it fails with after
// that, and the result expected.
struct FillCase {
    int32_t method;
    uint64_t budget;
    int error;
    int32_t result;
};

TEST_F(ScratchFolder, FillTakesEveryByteReportsProgressAndLeavesNothing) {
    // Method 99 must be refused with KNR_DISK_BAD_METHOD, and the run still has to leave the work
    // folder empty.
    const FillCase cases[] = {
        {0, (20u << 20) + 1000, ENOSPC, KNR_DISK_DONE},  // shrinks writes down to the last bytes
        {2, (5u << 20) + 4096, ENOSPC, KNR_DISK_DONE},   // second pass over the same files
        {1, 5u << 20, EIO, KNR_DISK_WRITE_ERROR},
        {99, 1u << 20, ENOSPC, KNR_DISK_BAD_METHOD},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " error " << c.error);
        WorkFolder::OpenError openError;
        // Each case opens its own work folder; the previous case's folder was removed when its
        // handle went out of scope.
        auto work = WorkFolder::Open(root_, "ext4", "", &openError);
        ASSERT_TRUE(work);
        std::mutex lock;
        std::vector<std::pair<uint32_t, intptr_t>> messages;
        // Messages can come from both fill threads, so the recorder takes the lock before
        // appending.
        platform::MessageSink sink(
            [&](uint32_t m, uintptr_t, intptr_t l) -> intptr_t {
                std::lock_guard<std::mutex> guard(lock);
                messages.emplace_back(m, l);
                return 0;
            },
            platform::SinkDelivery::Inline);
        WipeReporter reporter(sink.Handle());
        WipeControl control;
        uint64_t taken = 0;
        const FreeSpaceOutcome outcome = WipeFreeSpace({"ext4", "", root_, work->RootFd(), work->Fd()}, c.method,
                                                       control, reporter, BudgetIo(c.budget, c.error, &taken));
        EXPECT_EQ(outcome.result, c.result);
        // Every outcome, failed ones too, must leave the work folder empty.
        EXPECT_TRUE(fs::is_empty(root_ + "/" + kWorkFolderName));
        if (c.result != KNR_DISK_DONE) continue;
        // A finished fill must have taken exactly the budget, so no byte the disk would take is
        // left unwritten.
        EXPECT_EQ(outcome.bytesFilled, c.budget);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.front().first, static_cast<uint32_t>(KNR_MSG_DISK_TOTAL_FILES));
        int64_t units = 0;
        for (const auto& [m, l] : messages) {
            if (m == KNR_MSG_DISK_CURRENT_FILES) units += l;
            EXPECT_NE(m, static_cast<uint32_t>(KNR_MSG_THREAD_STARTED));  // the job counts its own threads
        }
        EXPECT_GE(units, 0);
    }
}

// A file system that takes O_DIRECT on the descriptor but refuses the direct writes
// themselves: the fill goes on through the cache and still takes every byte.
TEST_F(ScratchFolder, RefusedDirectWritesGoThroughTheCache) {
    WorkFolder::OpenError openError;
    auto work = WorkFolder::Open(root_, "ext4", "", &openError);
    ASSERT_TRUE(work);
    const uint64_t budget = (7u << 20) + 4096;
    uint64_t taken = 0;
    const FillIo disk = BudgetIo(budget, ENOSPC, &taken);
    std::atomic<int> refused{0};
    const FillIo io{[&](int fd, const void* data, size_t size, off_t offset) -> ssize_t {
                        // Writes on a descriptor opened with O_DIRECT are refused with EINVAL; all
                        // others pass through to the budget disk.
                        if (::fcntl(fd, F_GETFL) & O_DIRECT) return ++refused, errno = EINVAL, -1;
                        return disk.write(fd, data, size, offset);
                    },
                    disk.sync};
    WipeReporter reporter(nullptr);
    WipeControl control;
    const FreeSpaceOutcome outcome =
        WipeFreeSpace({"ext4", "", root_, work->RootFd(), work->Fd()}, 0, control, reporter, io);
    if (refused == 0) GTEST_SKIP() << "this file system does not take O_DIRECT";
    EXPECT_EQ(outcome.result, KNR_DISK_DONE);
    EXPECT_EQ(outcome.bytesFilled, budget);
}

TEST_F(ScratchFolder, AbortEventStopsTheFill) {
    WorkFolder::OpenError openError;
    auto work = WorkFolder::Open(root_, "ext4", "", &openError);
    ASSERT_TRUE(work);
    // The abort event exists and is set before the fill starts, so the fill must stop before its
    // first write, which taken staying 0 confirms.
    auto abort = platform::CreateNamedEvent("DiskShredAbort", true, true);
    WipeReporter reporter(nullptr);
    WipeControl control;
    uint64_t taken = 0;
    const FreeSpaceOutcome outcome = WipeFreeSpace({"ext4", "", root_, work->RootFd(), work->Fd()}, 1, control,
                                                   reporter, BudgetIo(1u << 30, ENOSPC, &taken));
    EXPECT_EQ(outcome.result, KNR_DISK_ABORTED);
    EXPECT_EQ(taken, 0u);
    EXPECT_TRUE(fs::is_empty(root_ + "/" + kWorkFolderName));
}

TEST_F(ScratchFolder, LeftoverWorkFolderIsClearedWithoutFollowingLinksAndRemovedAtTheEnd) {
    const std::string outside = root_ + "/outside.txt";
    std::ofstream(outside) << "keep me";
    const std::string leftover = root_ + "/" + kWorkFolderName;
    // The leftover folder holds a file, a nested file, a link to a file outside it and a directory
    // link back to the root; clearing must remove the links, not what they point to.
    fs::create_directories(leftover + "/n");
    std::ofstream(leftover + "/f0") << "fill";
    std::ofstream(leftover + "/n/name") << "";
    fs::create_symlink(outside, leftover + "/link");
    fs::create_directory_symlink(root_, leftover + "/n/loop");
    {
        WorkFolder::OpenError error;
        auto work = WorkFolder::Open(root_, "ext4", "", &error);
        ASSERT_TRUE(work);
        EXPECT_EQ(error, WorkFolder::OpenError::None);
        EXPECT_TRUE(fs::is_empty(leftover));
        auto second = WorkFolder::Open(root_, "ext4", "", &error);  // held by the first
        EXPECT_FALSE(second);
        EXPECT_EQ(error, WorkFolder::OpenError::Busy);
    }
    // Releasing the first handle removes the work folder itself.
    EXPECT_FALSE(fs::exists(leftover));
    std::ifstream in(outside);
    // The outside file still holds its text, so the link was removed rather than followed.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
}

}  // namespace
}  // namespace knr::diskshred

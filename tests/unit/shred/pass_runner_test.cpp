// The pass runner over real files with a fault-injecting file-operations table: failing
// writes and syncs become result codes, a wrong block is caught by the verification, and a
// three-byte pattern continues across block boundaries.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "shred_test_support.h"
#include "shredding/pass_runner.h"
#include "shredding/unique_fd.h"

namespace knr::shredding {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// Fails or corrupts chosen calls; everything else goes to the system.
class FaultyOps : public FileOps {
public:
    int failWriteWith = 0;  // -errno for every write
    int failSyncWith = 0;   // -errno for data and file-system syncs
    int corruptWrite = 0;   // this write (counted from 1) gets its byte 100 flipped
    // Large files are written by several threads at once.
    std::atomic<int> writes{0};
    // Writes that started once this flag was set.
    const volatile uint8_t* abortFlag = nullptr;
    std::atomic<int> writesAfterAbort{0};
    std::atomic<uint64_t> bytesWritten{0};

    ssize_t Write(int fd, const void* data, size_t length, off_t offset) override {
        const int write = ++writes;
        if (abortFlag != nullptr && *abortFlag != 0) ++writesAfterAbort;
        if (failWriteWith != 0) return failWriteWith;
        bytesWritten += length;
        if (write == corruptWrite && length > 100) {
            std::string copy(static_cast<const char*>(data), length);
            copy[100] ^= 0x5A;
            return FileOps::Write(fd, copy.data(), length, offset);
        }
        return FileOps::Write(fd, data, length, offset);
    }
    int DataSync(int fd) override { return failSyncWith != 0 ? failSyncWith : FileOps::DataSync(fd); }
    int SyncFileSystem(int fd) override { return failSyncWith != 0 ? failSyncWith : FileOps::SyncFileSystem(fd); }
};

class PassRunnerTest : public ::testing::Test {
protected:
    OverwriteItem Open(const std::string& name, size_t size) {
        WriteFile(folder_ / name, std::string(size, 'M'));
        fds_.emplace_back(::open((folder_ / name).c_str(), O_RDWR));
        OverwriteItem item;
        item.fd = fds_.back().Get();
        item.length = size;
        return item;
    }
    overwrite::PassPlan Plan(int32_t method) {
        return *overwrite::PlanPasses(method, [] { return uint8_t{0x3C}; });
    }

    TempFolder folder_;
    std::vector<UniqueFd> fds_;
    RunControl control_{nullptr};
};

TEST_F(PassRunnerTest, VerificationCatchesAWrongBlock) {
    // Methods 3 (random last pass) and 12 (zero last pass) have three passes of two blocks
    // each here: the sixth write is the last pass's second block, and one byte of it is
    // flipped on its way to the disk.
    for (int32_t method : {3, 12}) {
        FaultyOps ops;
        ops.corruptWrite = 6;
        PassRunner runner(ops, control_);
        OverwriteItem item = Open("wrong" + std::to_string(method), overwrite::kPassBlockSize + 8192);
        ASSERT_TRUE(runner.Run(Plan(method), {&item, 1}, {}));
        EXPECT_EQ(ops.writes.load(), 6);
        EXPECT_EQ(item.result, kKnrShredVerifyFailed) << "method " << method;
        EXPECT_EQ(item.passesDone, 3);
    }
}

TEST_F(PassRunnerTest, CleanRunPassesVerificationAndWritesThePattern) {
    FileOps ops;
    PassRunner runner(ops, control_);
    const size_t size = overwrite::kPassBlockSize + 4097;
    OverwriteItem item = Open("clean", size);
    ASSERT_TRUE(runner.Run(Plan(12), {&item, 1}, {}));
    EXPECT_EQ(item.result, kKnrShredOk);
    EXPECT_EQ(item.passesDone, 3);
    EXPECT_EQ(item.bytesWritten, 3u * size);
    EXPECT_EQ(ReadFile(folder_ / "clean"), std::string(size, '\0'));
}

TEST_F(PassRunnerTest, ThreeBytePatternContinuesAcrossBlocks) {
    FileOps ops;
    PassRunner runner(ops, control_);
    const size_t size = 2 * overwrite::kPassBlockSize + 5;
    OverwriteItem item = Open("pattern", size);
    overwrite::PassPlan plan;
    plan.passes = {overwrite::Pass{false, {0x92, 0x49, 0x24}, 3}};
    ASSERT_TRUE(runner.Run(plan, {&item, 1}, {}));
    const std::string content = ReadFile(folder_ / "pattern");
    ASSERT_EQ(content.size(), size);
    const char expected[3] = {'\x92', '\x49', '\x24'};
    for (size_t i = 0; i < size; ++i) {
        ASSERT_EQ(content[i], expected[i % 3]) << "offset " << i;
    }
}

TEST_F(PassRunnerTest, FailuresBecomeResultCodesAndSpareTheOtherFiles) {
    struct Case {
        int writeError;
        int syncError;
        int32_t expected;
    };
    for (const Case& c : {Case{-EIO, 0, kKnrShredWriteFailed}, Case{-ENOSPC, 0, kKnrShredDiskFull},
                          Case{0, -EIO, kKnrShredSyncFailed}}) {
        FaultyOps ops;
        ops.failWriteWith = c.writeError;
        ops.failSyncWith = c.syncError;
        PassRunner runner(ops, control_);
        OverwriteItem item = Open("fail", 8192);
        ASSERT_TRUE(runner.Run(Plan(3), {&item, 1}, {}));
        EXPECT_EQ(item.result, c.expected);
        EXPECT_EQ(item.systemError, c.writeError != 0 ? -c.writeError : -c.syncError);
        // A failed file takes no further passes.
        EXPECT_LE(ops.writes.load(), 1);
    }
}

TEST_F(PassRunnerTest, AbortStopsBetweenBlocks) {
    volatile uint8_t abortFlag = 0;
    RunControl control(&abortFlag);
    FaultyOps ops;
    ops.abortFlag = &abortFlag;
    PassRunner runner(ops, control);
    OverwriteItem item = Open("abort", 8 * overwrite::kPassBlockSize);
    int blocks = 0;
    const bool finished = runner.Run(Plan(1), {&item, 1}, [&](const OverwriteItem&, uint64_t) {
        if (++blocks == 1) abortFlag = 1;
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(blocks, 1);
    // A large file is written by three streams: each sees the stop after the block it holds,
    // so at most the two other streams' blocks start after it, and every written block counts.
    EXPECT_LE(ops.writesAfterAbort.load(), 2);
    EXPECT_EQ(item.bytesWritten, ops.bytesWritten.load());
}

}  // namespace
}  // namespace knr::shredding

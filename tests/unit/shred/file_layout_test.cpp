// The engine and the shape of a file on its file system: a file with other names (hard
// links) inside and outside the job, a sparse file whose holes must stay holes, a
// preallocated range that is still overwritten, blocks shared with another file, and an
// overwrite that fails midway and must give back what it took.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>

#include "shred_test_support.h"
#include "shredding/link_census.h"
#include "shredding/shred_engine.h"

namespace knr::shredding {
namespace {

using test::Exists;
using test::ReadFile;
using test::Recorder;
using test::TempFolder;
using test::WriteFile;

// Counts writes; fails one of them (counted from 1), optionally after writing its block at
// another offset first (a file system that allocated before it ran out of space); may call
// every extent shared up to a given offset.
class LayoutOps : public FileOps {
public:
    // Large files are written by several threads at once.
    std::atomic<int> writes{0};
    std::atomic<uint64_t> bytes{0};
    int failWrite = 0;
    int failWith = -ENOSPC;
    off_t strayOffset = -1;
    uint64_t sharedBelow = 0;

    ssize_t Write(int fd, const void* data, size_t length, off_t offset) override {
        if (++writes == failWrite) {
            if (strayOffset >= 0) FileOps::Write(fd, data, length, strayOffset);
            return failWith;
        }
        bytes += length;
        return FileOps::Write(fd, data, length, offset);
    }
    int MapExtents(int fd, uint64_t limit, std::vector<Extent>& out) override {
        const int rc = FileOps::MapExtents(fd, limit, out);
        if (rc != 0 || sharedBelow == 0) return rc;
        std::vector<Extent> split;
        for (const Extent& e : out) {
            if (e.begin < sharedBelow && e.end > sharedBelow) {
                split.push_back({e.begin, sharedBelow, true});
                split.push_back({sharedBelow, e.end, false});
            } else {
                split.push_back({e.begin, e.end, e.begin < sharedBelow});
            }
        }
        out = split;
        return 0;
    }
};

constexpr uint64_t kMiB = 1 << 20;

struct Layout {
    uint64_t size = 0;
    uint64_t blocks = 0;  // 512-byte units allocated
};

Layout LayoutOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return {static_cast<uint64_t>(st.st_size), static_cast<uint64_t>(st.st_blocks)};
}

// Writes text at offset without touching the rest of the file.
void WriteAt(const std::string& path, const std::string& text, uint64_t offset) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, text.data(), text.size(), static_cast<off_t>(offset)), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

std::string ReadAt(const std::string& path, uint64_t offset, size_t length) {
    std::string text(length, '\0');
    const int fd = ::open(path.c_str(), O_RDONLY);
    const ssize_t got = fd < 0 ? -1 : ::pread(fd, text.data(), length, static_cast<off_t>(offset));
    if (fd >= 0) ::close(fd);
    text.resize(got < 0 ? 0 : static_cast<size_t>(got));
    return text;
}

class FileLayoutTest : public ::testing::Test {
protected:
    int32_t Shred(const std::string& path, int32_t method = 1, int32_t flags = 0, FileOps& ops = FileOps::System()) {
        EngineOptions options;
        options.method = method;
        options.flags = flags;
        options.target = &recorder_;
        options.progress = Recorder::Progress;
        options.result = Recorder::Result;
        Engine engine(options, ops);
        return engine.ShredTarget(path);
    }
    // A sparse file: one block of marker text at each end of an apparent size of size bytes.
    std::string SparseWithMarkers(const std::string& name, uint64_t size) {
        const std::string path = folder_ / name;
        WriteAt(path, std::string(4096, 'A'), 0);
        WriteAt(path, std::string(4096, 'Z'), size - 4096);
        return path;
    }

    TempFolder folder_;
    Recorder recorder_;
};

TEST_F(FileLayoutTest, HardLinkedFiles) {
    struct Case {
        const char* what;
        std::vector<std::string> targets;  // relative to the tree ("" is the tree); several: one job
        int32_t flags;
        int32_t expected;      // for every target
        bool otherNameIntact;  // "out/other" keeps its content
    };
    const std::vector<Case> cases = {
        {"other name outside the target", {"in"}, 0, kKnrShredHardLinked, true},
        {"outside, forced", {"in"}, kKnrShredForce, kKnrShredOk, false},
        {"names spread over the job's targets", {"in/name", "out/other"}, 0, kKnrShredOk, false},
        {"both names inside one folder target", {""}, 0, kKnrShredOk, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string root = folder_ / "t";
        WriteFile(root + "/in/name", "linked secret");
        WriteFile(root + "/in/plain", "plain");
        std::filesystem::create_directories(root + "/out");
        ASSERT_EQ(::link((root + "/in/name").c_str(), (root + "/out/other").c_str()), 0);
        std::vector<std::string> targets;
        for (const std::string& t : c.targets) targets.push_back(t.empty() ? root : root + "/" + t);
        recorder_ = Recorder{};
        if (targets.size() > 1) BeginJob(targets);
        for (const std::string& target : targets) EXPECT_EQ(Shred(target, 1, c.flags), c.expected) << target;
        EndJob();
        EXPECT_EQ(Exists(root + "/in/name"), c.expected != kKnrShredOk);
        if (c.otherNameIntact) {
            EXPECT_EQ(ReadFile(root + "/out/other"), "linked secret");
            EXPECT_EQ(recorder_.ResultOf(root + "/in/plain"), kKnrShredOk) << "the rest of the tree goes on";
        } else if (Exists(root + "/out/other")) {
            EXPECT_EQ(ReadFile(root + "/out/other"), "") << "its content went with the forced name";
        }
        std::filesystem::remove_all(root);
    }
}

// With "/leave" the names stay; the content gets its passes once, under the first name.
TEST_F(FileLayoutTest, LinkedContentIsOverwrittenOnceForAllItsNames) {
    WriteFile(folder_ / "d/a", std::string(5000, 'S'));
    ASSERT_EQ(::link((folder_ / "d/a").c_str(), (folder_ / "d/b").c_str()), 0);
    ASSERT_EQ(::link((folder_ / "d/a").c_str(), (folder_ / "d/c").c_str()), 0);
    LayoutOps ops;
    EXPECT_EQ(Shred(folder_ / "d", 9, kKnrShredLeave, ops), kKnrShredOk);
    EXPECT_EQ(recorder_.rows.size(), 3u);
    EXPECT_EQ(ops.writes.load(), 7) << "seven passes of method 9 over one block, not three times seven";
    EXPECT_EQ(ReadFile(folder_ / "d/c"), std::string(5000, '\xAA'));
}

TEST_F(FileLayoutTest, SparseFileKeepsItsHolesAndPreallocatedRangesAreOverwritten) {
    const uint64_t size = 1024 * kMiB;
    const std::string sparse = SparseWithMarkers("sparse", size);
    const Layout before = LayoutOf(sparse);
    LayoutOps ops;
    EXPECT_EQ(Shred(sparse, 9, kKnrShredLeave, ops), kKnrShredOk);
    EXPECT_EQ(ops.bytes.load(), 7u * 2 * 4096) << "only the two allocated blocks, seven passes";
    const Layout after = LayoutOf(sparse);
    EXPECT_EQ(after.size, before.size);
    EXPECT_EQ(after.blocks, before.blocks) << "nothing allocated";
    EXPECT_EQ(ReadAt(sparse, 0, 4096), std::string(4096, '\xAA'));
    EXPECT_EQ(ReadAt(sparse, size - 4096, 4096), std::string(4096, '\xAA'));

    // Preallocated blocks read as zeros but may hold old data: they get the passes too.
    const std::string preallocated = folder_ / "preallocated";
    const int fd = ::open(preallocated.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fallocate(fd, 0, 0, 64 * 1024), 0);
    ::close(fd);
    EXPECT_EQ(Shred(preallocated, 9, kKnrShredLeave), kKnrShredOk);
    EXPECT_EQ(ReadFile(preallocated), std::string(64 * 1024, '\xAA'));

    EXPECT_EQ(Shred(sparse), kKnrShredOk);
    EXPECT_FALSE(Exists(sparse));
}

// Method 2 writes zeros, then random data. Its fourth write (the random pass's second
// range) fails: the first range is overwritten, the file keeps its name, its size and its
// allocation, and the result says it is partly overwritten.
TEST_F(FileLayoutTest, FailureMidwayLeavesThePartlyOverwrittenFileAsItWasShaped) {
    struct Case {
        const char* what;
        off_t strayOffset;  // where the failing write lands first (-1: nowhere)
    };
    for (const Case& c : {Case{"disk full", -1}, Case{"disk full after allocating in a hole", 512 * 1024}}) {
        SCOPED_TRACE(c.what);
        const uint64_t size = 64 * kMiB + 100;
        const std::string path = SparseWithMarkers("midway", size);
        const Layout before = LayoutOf(path);
        LayoutOps ops;
        ops.failWrite = 4;
        ops.strayOffset = c.strayOffset;
        recorder_ = Recorder{};
        EXPECT_EQ(Shred(path, 2, 0, ops), kKnrShredPartlyOverwritten);
        ASSERT_EQ(recorder_.rows.size(), 1u);
        EXPECT_EQ(recorder_.rows[0].error, ENOSPC);
        const Layout after = LayoutOf(path);
        EXPECT_EQ(after.size, before.size) << "the size rounded to the block is given back";
        EXPECT_EQ(after.blocks, before.blocks) << "blocks the attempt took are given back";
        EXPECT_NE(ReadAt(path, 0, 4096), std::string(4096, 'A'));
        std::filesystem::remove(path);
    }
    // Nothing written yet: the file is unchanged and the reason is the plain one.
    const std::string path = SparseWithMarkers("untouched", 8 * kMiB);
    LayoutOps ops;
    ops.failWrite = 1;
    EXPECT_EQ(Shred(path, 2, 0, ops), kKnrShredDiskFull);
    EXPECT_EQ(ReadAt(path, 0, 4096), std::string(4096, 'A'));
}

// Blocks shared with another file (a reflinked copy) still hold the data for that file:
// they are not written, the rest is, and the result never says plainly "shredded".
TEST_F(FileLayoutTest, SharedBlocksAreLeftToTheOtherFileAndReported) {
    const std::string path = folder_ / "copy";
    WriteFile(path, std::string(4096, 'C') + std::string(4096, 'D'));
    LayoutOps ops;
    ops.sharedBelow = 4096;
    EXPECT_EQ(Shred(path, 9, kKnrShredLeave, ops), kKnrShredSharedBlocks);
    EXPECT_EQ(ReadFile(path), std::string(4096, 'C') + std::string(4096, '\xAA'));
    EXPECT_EQ(Shred(path, 1, 0, ops), kKnrShredSharedBlocks);
    EXPECT_FALSE(Exists(path));
}

}  // namespace
}  // namespace knr::shredding

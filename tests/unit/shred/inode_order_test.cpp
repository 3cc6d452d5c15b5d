// A folder read in inode order: every entry once, "." and ".." never, each chunk by inode
// number; and a batch written in the order of its files' places on the device.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "shred_test_support.h"
#include "shredding/inode_order.h"
#include "shredding/pass_runner.h"

namespace knr::shredding {
namespace {

using test::TempFolder;
using test::WriteFile;

// The fifty names come from i * 7919 % 1000, which is i * 919 % 1000; because 919 and 1000 share
// no factor, i from 0 to 49 gives distinct names, so made holds 50 files plus "sub". For example,
// i = 1 gives file-919 and i = 2 gives file-838.
TEST(InodeOrder, EveryEntryOnceEachChunkByInode) {
    TempFolder folder;
    std::set<std::string> made;
    for (int i = 0; i < 50; ++i) {
        const std::string name = "file-" + std::to_string(i * 7919 % 1000);
        WriteFile(folder / name, "x");
        made.insert(name);
    }
    ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0700), 0);
    made.insert("sub");
    struct Case {
        bool ordered;
        size_t chunk;
    };
    // The three runs are: ordered with the default chunk size, ordered in chunks of seven so the
    // 51 entries span several chunks, and unordered, where only completeness is checked.
    for (const Case c : {Case{true, InodeOrder::kChunkEntries}, Case{true, 7}, Case{false, 7}}) {
        SCOPED_TRACE(std::to_string(c.ordered) + " chunk " + std::to_string(c.chunk));
        DirStream dir(::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY));
        ASSERT_TRUE(dir.Valid());
        InodeOrder entries(dir, c.ordered, c.chunk);
        std::vector<std::string> seen;
        std::vector<ino_t> inodes;
        InodeOrder::Entry entry;
        while (entries.Next(entry)) {
            seen.emplace_back(entry.name);
            struct stat st {};
            ASSERT_EQ(::lstat((folder / entry.name).c_str(), &st), 0) << entry.name;
            inodes.push_back(st.st_ino);
            EXPECT_EQ(entry.type, seen.back() == "sub" ? DT_DIR : DT_REG) << entry.name;
        }
        // Comparing sets catches a missing name or an extra one such as "." or ".."; comparing
        // sizes on the next line catches a name returned twice.
        EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), made);
        EXPECT_EQ(seen.size(), made.size());
        if (!c.ordered) continue;
        // Inodes must rise inside each chunk, and a new chunk may start lower. For chunk 7, the
        // pair at indexes 6 and 7 and the pair at 13 and 14 are not compared.
        for (size_t i = 1; i < inodes.size(); ++i) {
            if (i % c.chunk != 0) {
                EXPECT_LT(inodes[i - 1], inodes[i]) << "entry " << i;
            }
        }
    }
}

// Records the file of every write.
class WriteOrderOps : public FileOps {
public:
    // The descriptor is recorded before the write is delegated, so written keeps the order in
    // which writes were issued across the whole batch.
    ssize_t Write(int fd, const void* data, size_t length, off_t offset) override {
        written.push_back(fd);
        return FileOps::Write(fd, data, length, offset);
    }
    std::vector<int> written;
};

TEST(DiskOrder, EveryPassWritesTheBatchByPlaceOnTheDevice) {
    TempFolder folder;
    // Places on the device as the file system's map would report them; 0: not known (first).
    const std::vector<uint64_t> places = {9 << 20, 1 << 20, 0, 5 << 20, 1 << 20, 3 << 20};
    std::vector<UniqueFd> fds;
    std::vector<OverwriteItem> items(places.size());
    // The multimap sorts by place, and equal keys keep their insertion order. For the places above
    // this gives items 2 (0), 1 and 4 (both 1 MiB), 5, 3 and then 0.
    std::multimap<uint64_t, int> expected;
    for (size_t i = 0; i < places.size(); ++i) {
        const std::string path = folder / std::to_string(i);
        WriteFile(path, std::string(4096, 'k'));
        fds.emplace_back(::open(path.c_str(), O_RDWR));
        items[i].fd = fds.back().Get();
        items[i].length = 4096;
        items[i].diskOffset = places[i];
        expected.emplace(places[i], items[i].fd);
    }
    std::vector<int> order;
    for (const auto& [place, fd] : expected) order.push_back(fd);
    WriteOrderOps ops;
    RunControl control(nullptr);
    PassRunner runner(ops, control);
    // The plan from method 5 with a zero generator is checked below as three passes; the expected
    // list assumes each 4096-byte item takes exactly one write per pass.
    ASSERT_TRUE(runner.Run(*overwrite::PlanPasses(5, [] { return uint8_t{0}; }), items, {}));
    // Three passes, each in the same order; equal places keep the batch's order.
    std::vector<int> threeTimes;
    for (int pass = 0; pass < 3; ++pass) threeTimes.insert(threeTimes.end(), order.begin(), order.end());
    EXPECT_EQ(ops.written, threeTimes);
    for (const OverwriteItem& item : items) EXPECT_EQ(item.result, kKnrShredOk);
}

}  // namespace
}  // namespace knr::shredding

// The order of the file operations on batches of small files, recorded through the engine's
// file-operation table from both of its threads: every file's last pass is on the disk (a
// sync that covers it returned 0) before its first rename, its last random name before its
// removal; every file is removed, and the results come in walk order.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shred_test_support.h"
#include "shredding/shred_engine.h"

namespace knr::shredding {
namespace {

using test::Recorder;
using test::TempFolder;
using test::WriteFile;

// Runs every call under one lock and records it with the inode it touched, so the record is
// the order in which the calls really happened, whichever thread made them.
class RecordingOps : public FileOps {
public:
    enum class Kind { Write, DataSync, SyncFileSystem, SyncFolder, Rename, Remove };
    struct Call {
        Kind kind;
        uint64_t inode;   // the file written, synced, renamed or removed (0: none)
        uint64_t folder;  // the folder renamed or removed in, or synced (0: none)
        int rc;
    };

    ssize_t Write(int fd, const void* data, size_t length, off_t offset) override {
        // A slow walk: each batch's files are renamed before the next batch's sync starts.
        if (slowWrites) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::lock_guard lock(mutex_);
        const ssize_t written = FileOps::Write(fd, data, length, offset);
        calls_.push_back({Kind::Write, InodeOf(fd, ""), 0, written < 0 ? static_cast<int>(written) : 0});
        return written;
    }
    int DataSync(int fd) override {
        std::lock_guard lock(mutex_);
        calls_.push_back({Kind::DataSync, InodeOf(fd, ""), 0, FileOps::DataSync(fd)});
        return calls_.back().rc;
    }
    int SyncFileSystem(int fd) override {
        std::lock_guard lock(mutex_);
        const bool fail = ++fileSystemSyncs_ == failFileSystemSync;
        calls_.push_back({Kind::SyncFileSystem, 0, 0, fail ? -EIO : FileOps::SyncFileSystem(fd)});
        return calls_.back().rc;
    }
    int SyncFolder(int dirFd) override {
        std::lock_guard lock(mutex_);
        calls_.push_back({Kind::SyncFolder, 0, InodeOf(dirFd, ""), FileOps::SyncFolder(dirFd)});
        return calls_.back().rc;
    }
    int Rename(int dirFd, const char* from, const char* to) override {
        std::lock_guard lock(mutex_);
        const uint64_t inode = InodeOf(dirFd, from);
        calls_.push_back({Kind::Rename, inode, InodeOf(dirFd, ""), FileOps::Rename(dirFd, from, to)});
        return calls_.back().rc;
    }
    int Remove(int dirFd, const char* name, bool folder) override {
        std::lock_guard lock(mutex_);
        const uint64_t inode = InodeOf(dirFd, name);
        calls_.push_back({Kind::Remove, inode, InodeOf(dirFd, ""), FileOps::Remove(dirFd, name, folder)});
        return calls_.back().rc;
    }

    std::vector<Call> calls_;
    // This file-system sync (counted from 1) fails with EIO.
    int failFileSystemSync = 0;
    bool slowWrites = false;

private:
    int fileSystemSyncs_ = 0;
    static uint64_t InodeOf(int dirFd, const char* name) {
        struct stat st;
        return ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW | AT_EMPTY_PATH) == 0 ? st.st_ino : 0;
    }
    std::mutex mutex_;
};

// The files below folder in the order the walk meets them (depth first, each folder's
// entries by inode number), with their inodes.
void ListInWalkOrder(const std::string& folder, std::vector<std::pair<std::string, uint64_t>>& out) {
    DIR* dir = ::opendir(folder.c_str());
    ASSERT_NE(dir, nullptr) << folder;
    std::map<uint64_t, std::string> byInode;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") byInode.emplace(entry->d_ino, name);
    }
    ::closedir(dir);
    for (const auto& [inode, name] : byInode) {
        const std::string path = folder + "/" + name;
        struct stat st;
        ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
        if (S_ISDIR(st.st_mode)) {
            ListInWalkOrder(path, out);
        } else {
            out.emplace_back(path, st.st_ino);
        }
    }
}

// Sets the limit of open files for the test's duration: the engine sizes its batches by it,
// so a small limit gives many small batches. The hard limit goes down too, since a job raises
// the soft one up to it; without CAP_SYS_RESOURCE it stays down for the rest of the process
// (ctest runs every test in a process of its own).
class OpenFileLimit {
public:
    explicit OpenFileLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = lowered.rlim_max = std::min(limit, saved_.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~OpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

// Checks the recorded calls of one file; answers what is wrong, or "".
std::string CheckFile(const std::vector<RecordingOps::Call>& calls, uint64_t inode) {
    using Kind = RecordingOps::Kind;
    size_t lastWrite = 0;
    bool written = false;
    size_t firstRename = calls.size(), lastRename = calls.size(), removal = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].inode != inode) continue;
        if (calls[i].kind == Kind::Write) {
            if (firstRename != calls.size()) return "written after its rename";
            lastWrite = i;
            written = true;
        } else if (calls[i].kind == Kind::Rename && calls[i].rc == 0) {
            if (firstRename == calls.size()) firstRename = i;
            lastRename = i;
        } else if (calls[i].kind == Kind::Remove && calls[i].rc == 0) {
            removal = i;
        }
    }
    if (firstRename == calls.size()) return "never renamed";
    if (removal == calls.size()) return "never removed";
    // A sync between from and to that returned 0 and covers the file's data (a file-system
    // sync, or the file's own) or its name (a file-system sync, or its folder's).
    auto synced = [&](size_t from, size_t to, Kind own, uint64_t ownTarget) {
        for (size_t i = from; i < to; ++i) {
            if (calls[i].rc != 0) continue;
            if (calls[i].kind == Kind::SyncFileSystem) return true;
            const uint64_t target = own == Kind::DataSync ? calls[i].inode : calls[i].folder;
            if (calls[i].kind == own && target == ownTarget) return true;
        }
        return false;
    };
    if (written && !synced(lastWrite + 1, firstRename, Kind::DataSync, inode)) {
        return "renamed before its last pass was on the disk";
    }
    if (!synced(lastRename + 1, removal, Kind::SyncFolder, calls[removal].folder)) {
        return "removed before its new name was on the disk";
    }
    return "";
}

TEST(BatchOrder, LastPassOnTheDiskBeforeRenameAndNameBeforeRemoval) {
    struct Case {
        const char* what;
        int32_t method;
        rlim_t openFiles;  // the limit of open files (small: batches of 16 files)
        int files;
        size_t (*sizeOf)(int);
        int failFileSystemSync = 0;
    };
    const std::vector<Case> cases = {
        {"one batch, one pass", 1, 4096, 40, [](int) { return size_t{4096}; }},
        {"many batches, empty to 9 KiB", 1, 300, 70, [](int i) { return size_t(i % 5) * 2300; }},
        {"many batches, three passes", 5, 300, 50, [](int i) { return size_t(100 + i); }},
        {"verified method (ends in place)", 3, 300, 30, [](int) { return size_t{5000}; }},
        {"a file too large for a batch among small ones", 1, 300, 30,
         [](int i) { return i == 7 ? size_t{3} << 20 : size_t{700}; }},
        // Its files stay untouched, and the batch renamed before it started (the walk is slow
        // here) is removed only after a later sync.
        {"a failed file-system sync", 1, 300, 70, [](int) { return size_t{100}; }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // Two folders deep, so that the walk leaves a folder with batches on their way.
        for (int i = 0; i < c.files; ++i) {
            const std::string sub = i % 3 == 0 ? "tree/inner/" : "tree/";
            WriteFile(folder / (sub + "f" + std::to_string(i)),
                      std::string(c.sizeOf(i), static_cast<char>('a' + i % 26)));
        }
        std::vector<std::pair<std::string, uint64_t>> walk;
        ListInWalkOrder(folder / "tree", walk);
        ASSERT_EQ(walk.size(), static_cast<size_t>(c.files));

        Recorder recorder;
        RecordingOps ops;
        ops.failFileSystemSync = c.failFileSystemSync;
        ops.slowWrites = c.failFileSystemSync != 0;
        EngineOptions options;
        options.method = c.method;
        options.target = &recorder;
        options.progress = Recorder::Progress;
        options.result = Recorder::Result;
        int32_t result = 0;
        {
            OpenFileLimit limit(c.openFiles);
            Engine engine(options, ops);
            result = engine.ShredTarget(folder / "tree");
        }
        EXPECT_EQ(result, c.failFileSystemSync == 0 ? kKnrShredOk : kKnrShredSyncFailed);
        EXPECT_EQ(test::Exists(folder / "tree"), c.failFileSystemSync != 0);
        ASSERT_EQ(recorder.rows.size(), walk.size());
        size_t kept = 0;
        for (size_t i = 0; i < walk.size(); ++i) {
            EXPECT_EQ(recorder.rows[i].path, walk[i].first) << "result " << i << " out of walk order";
            if (recorder.rows[i].result == kKnrShredSyncFailed) {
                ++kept;
                EXPECT_TRUE(test::Exists(walk[i].first)) << walk[i].first;
                EXPECT_EQ(CheckFile(ops.calls_, walk[i].second), "never renamed") << walk[i].first;
                continue;
            }
            EXPECT_EQ(recorder.rows[i].result, kKnrShredOk) << walk[i].first;
            EXPECT_EQ(CheckFile(ops.calls_, walk[i].second), "") << walk[i].first;
        }
        EXPECT_EQ(kept > 0, c.failFileSystemSync != 0);
    }
}

}  // namespace
}  // namespace knr::shredding

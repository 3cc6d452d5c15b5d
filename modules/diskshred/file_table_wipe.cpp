// Reusing free inodes and records with name files, and cycling the journal.
#include "diskshred/file_table_wipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "diskshred/fs_probe.h"
#include "knr/abi/disk_engine.h"
#include "diskshred/work_folder.h"
#include "overwrite/random.h"
#include "platform/unique_fd.h"

namespace knr::diskshred {
namespace {

constexpr size_t kNameLength = 255;
constexpr uint64_t kNameLimitNative = 1000000;
constexpr uint64_t kNameLimitFuse = 100000;
constexpr uint64_t kJournalFilesMin = 256;
constexpr uint64_t kJournalFilesMax = 16384;

platform::UniqueFd MakeFolder(int parentFd, const char* name) {
    ::mkdirat(parentFd, name, 0700);
    return platform::UniqueFd(::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Creates up to limit empty files with long random names; answers how many were made and
// whether the file system ran out of inodes or space (which ends the run early but fine).
uint64_t MakeNameFiles(int folderFd, uint64_t limit, const WipeControl& control, bool* stopped, bool* failed) {
    uint64_t made = 0;
    while (made < limit) {
        if ((made & 255) == 0 && control.ShouldStop()) return *stopped = true, made;
        const std::string name = overwrite::RandomName(kNameLength);
        const int fd = ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            if (errno != ENOSPC && errno != EDQUOT) *failed = true;
            break;
        }
        ::close(fd);
        ++made;
    }
    return made;
}

// Commits metadata-only transactions until more than twice journalBytes went through.
uint64_t CycleJournal(int workFd, int rootFd, uint64_t journalBytes, uint64_t blockSize, const WipeControl& control,
                      bool* stopped) {
    platform::UniqueFd folder = MakeFolder(workFd, "j");
    if (!folder.Valid()) return 0;
    // Enough files that one round dirties a good share of the journal in inode blocks.
    const uint64_t files = std::clamp<uint64_t>(journalBytes / blockSize / 8, kJournalFilesMin, kJournalFilesMax);
    std::vector<std::string> names;
    for (uint64_t i = 0; i < files; ++i) {
        std::string name = overwrite::RandomName(kNameLength);
        platform::UniqueFd fd(
            ::openat(folder.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.Valid()) break;
        names.push_back(std::move(name));
    }
    if (names.empty()) return 0;
    // Each changed inode dirties its inode-table block (256-byte inodes: 16 per 4 KiB), plus
    // descriptor and commit blocks per transaction.
    const uint64_t perRound = (std::max<uint64_t>(1, names.size() * 256 / blockSize) + 2) * blockSize;
    uint64_t written = 0;
    for (uint64_t round = 1; written <= 2 * journalBytes; ++round) {
        if (control.ShouldStop()) return *stopped = true, written;
        const struct timespec times[2] = {{static_cast<time_t>(round), 0}, {static_cast<time_t>(round), 0}};
        for (const std::string& name : names) ::utimensat(folder.Get(), name.c_str(), times, AT_SYMLINK_NOFOLLOW);
        ::syncfs(rootFd);
        written += perRound;
    }
    return written;
}

}  // namespace

FileTableOutcome WipeFileTable(const WipeTarget& target, const WipeControl& control) {
    FileTableOutcome outcome;
    FsFacts facts;
    if (!ReadFsFacts(target.mountPoint, &facts)) return {KNR_DISK_WRITE_ERROR};
    const bool fuse = target.fsType.rfind("fuse", 0) == 0;
    const uint64_t reusable = ReusableInodes(target.fsType, target.rootFd, facts.freeInodes);
    const uint64_t limit = std::min<uint64_t>(reusable, fuse ? kNameLimitFuse : kNameLimitNative);
    bool stopped = false, failed = false;
    {
        platform::UniqueFd names = MakeFolder(target.workFd, "n");
        if (!names.Valid()) return {KNR_DISK_WORK_FOLDER};
        outcome.namesWritten = MakeNameFiles(names.Get(), limit, control, &stopped, &failed);
        ::syncfs(target.rootFd);
    }
    if (!RemoveFolderContents(target.workFd)) return {KNR_DISK_WORK_FOLDER};
    ::syncfs(target.rootFd);
    outcome.journalBytes = JournalBytes(target.fsType, target.device, target.mountPoint);
    if (!stopped && outcome.journalBytes > 0)
        outcome.journalWritten =
            CycleJournal(target.workFd, target.rootFd, outcome.journalBytes, facts.blockSize, control, &stopped);
    if (!RemoveFolderContents(target.workFd)) return {KNR_DISK_WORK_FOLDER};
    ::syncfs(target.rootFd);
    if (stopped)
        outcome.result = KNR_DISK_ABORTED;
    else if (failed)
        outcome.result = KNR_DISK_WRITE_ERROR;
    else if (reusable > limit)
        outcome.result = KNR_DISK_PARTIAL;
    return outcome;
}

}  // namespace knr::diskshred

// Walking a mount for files and overwriting their slack.
#include "diskshred/slack_wipe.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/openat2.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "diskshred/work_folder.h"
#include "overwrite/pass_fill.h"
#include "overwrite/random.h"
#include "platform/unique_fd.h"

namespace knr::diskshred {
namespace {

// The record lives in the work folder and names at most one file: the one whose size is being
// extended at that moment.
constexpr const char* kRecordName = "slack.rec";

// The record of the file being extended: fixed fields, then the path relative to the root.
struct SlackRecord {
    uint64_t inode;
    int64_t size;
    struct timespec times[2];
    // The struct is written and read as raw bytes. The path follows it directly, and pathLength
    // bounds the read of the path.
    uint32_t pathLength;
};

// Opens path under rootFd without following any link and without leaving the file system.
int OpenBeneath(int rootFd, const std::string& path, int flags) {
    // A failure answers -1 and leaves errno set; WipeOneFile reads it to tell ETXTBSY apart from
    // other failures.
    struct open_how how = {};
    how.flags = static_cast<uint64_t>(flags | O_NOFOLLOW | O_CLOEXEC);
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV | RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, rootFd, path.c_str(), &how, sizeof how);
    return static_cast<int>(fd);
}

// Every regular file under the root on the root's device, the work folder excluded.
void CollectFiles(int rootFd, dev_t device, std::vector<std::string>* files) {
    // Folders are kept on a stack of paths relative to the root, so the walk goes depth first
    // without recursion.
    std::vector<std::string> folders = {"."};
    while (!folders.empty()) {
        const std::string folder = folders.back();
        folders.pop_back();
        const int fd = OpenBeneath(rootFd, folder, O_RDONLY | O_DIRECTORY);
        if (fd < 0) continue;
        DIR* dir = ::fdopendir(fd);
        if (dir == nullptr) {
            ::close(fd);
            continue;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            // Only the work folder at the root level is skipped; a folder with that name deeper
            // down is walked.
            if (name == "." || name == ".." || (folder == "." && name == kWorkFolderName)) continue;
            struct stat st = {};
            // Entries on another device, such as mount points below the root, are skipped with
            // everything under them. AT_SYMLINK_NOFOLLOW stats links themselves, so links are
            // neither followed nor collected.
            if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_dev != device) continue;
            const std::string path = folder == "." ? name : folder + "/" + name;
            if (S_ISDIR(st.st_mode))
                folders.push_back(path);
            else if (S_ISREG(st.st_mode) && st.st_nlink == 1)
                files->push_back(path);
        }
        ::closedir(dir);
    }
}

bool WriteRecord(int workFd, const std::string& path, const struct stat& st) {
    // O_TRUNC replaces any earlier record. fdatasync puts the record on disk before the file it
    // names is extended.
    platform::UniqueFd fd(::openat(workFd, kRecordName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.Valid()) return false;
    SlackRecord record = {};
    record.inode = st.st_ino;
    record.size = st.st_size;
    record.times[0] = st.st_atim;
    record.times[1] = st.st_mtim;
    record.pathLength = static_cast<uint32_t>(path.size());
    std::string bytes(reinterpret_cast<const char*>(&record), sizeof record);
    bytes += path;
    return ::pwrite(fd.Get(), bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
           ::fdatasync(fd.Get()) == 0;
}

void DropRecord(int workFd) {
    ::unlinkat(workFd, kRecordName, 0);
    ::fsync(workFd);
}

// Flags that make a file's last block not ours to write, or not where the size says.
bool UnsafeFlags(int fd) {
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) return false;
    return (flags &
            (FS_IMMUTABLE_FL | FS_APPEND_FL | FS_COMPR_FL | FS_ENCRYPT_FL | FS_INLINE_DATA_FL | FS_VERITY_FL)) != 0;
}

enum class SlackStep { Wiped, NoSlack, InUse, Failed };

// Writes every pass over the slack of one open file and puts size and times back.
SlackStep OverwriteSlack(int fd, const struct stat& st, uint64_t blockSize, const overwrite::PassPlan& plan,
                         const overwrite::StreamKey& key) {
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    // The slack runs from the end of the file to the end of its last block. With 4096-byte blocks,
    // a size of 10000 leaves 10000 % 4096 = 1808, so there are 2288 bytes of slack.
    const uint64_t slack = (blockSize - size % blockSize) % blockSize;
    std::vector<uint8_t> bytes(slack), back(slack);
    bool ok = true;
    for (const overwrite::Pass& pass : plan.passes) {
        // Each file gets the stream numbered by its inode, and the bytes start at offset size, so
        // a pattern lines up with the file's own byte offsets.
        ok = overwrite::FillPassBytes(pass, overwrite::NumberedStream(key, st.st_ino), size, bytes.data(), slack);
        // Each pass is synced before the next one starts, and the first failure ends the passes.
        ok = ok && ::pwrite(fd, bytes.data(), slack, static_cast<off_t>(size)) == static_cast<ssize_t>(slack) &&
             ::fdatasync(fd) == 0;
        if (!ok) break;
    }
    // Only the bytes of the last pass are compared. The cached pages are dropped first so that the
    // read is asked to come from the device.
    if (ok && plan.verify) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ok = ::pread(fd, back.data(), slack, static_cast<off_t>(size)) == static_cast<ssize_t>(slack) && back == bytes;
    }
    // Size and times come back whatever happened above.
    const bool restored = ::ftruncate(fd, static_cast<off_t>(size)) == 0 && ::fdatasync(fd) == 0;
    // Only the access and modification times can be set back; the change time keeps the time of
    // these writes.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(fd, times);
    return ok && restored ? SlackStep::Wiped : SlackStep::Failed;
}

SlackStep WipeOneFile(int rootFd, int workFd, const std::string& path, dev_t device, uint64_t blockSize,
                      const overwrite::PassPlan& plan, const overwrite::StreamKey& key) {
    platform::UniqueFd fd(OpenBeneath(rootFd, path, O_RDWR | O_NOATIME));
    // Opening a running program for writing fails with ETXTBSY, which counts as in use. Any other
    // open failure counts as failed.
    if (!fd.Valid()) return errno == ETXTBSY ? SlackStep::InUse : SlackStep::Failed;
    struct stat st = {};
    // The file is checked again on the open descriptor because it may have changed since it was
    // collected. A file that no longer qualifies is NoSlack, not a failure.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_dev != device)
        return SlackStep::NoSlack;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (size == 0 || size % blockSize == 0) return SlackStep::NoSlack;
    if (UnsafeFlags(fd.Get())) return SlackStep::NoSlack;
    // A last block that is a hole has no slack on the disk.
    if (::lseek(fd.Get(), static_cast<off_t>(size - 1), SEEK_DATA) != static_cast<off_t>(size - 1))
        return SlackStep::NoSlack;
    // A write lease is granted only while no one else has the file open.
    if (::fcntl(fd.Get(), F_SETLEASE, F_WRLCK) != 0) return errno == EAGAIN ? SlackStep::InUse : SlackStep::Failed;
    // The record is written before the file grows, so after a crash during the passes
    // RestorePendingSlack can cut the file back.
    if (!WriteRecord(workFd, path, st)) {
        ::fcntl(fd.Get(), F_SETLEASE, F_UNLCK);
        return SlackStep::Failed;
    }
    const SlackStep step = OverwriteSlack(fd.Get(), st, blockSize, plan, key);
    ::fcntl(fd.Get(), F_SETLEASE, F_UNLCK);
    // On Failed the record stays in the work folder, so the next RestorePendingSlack checks that
    // file again.
    if (step == SlackStep::Wiped) DropRecord(workFd);
    return step;
}

}  // namespace

void RestorePendingSlack(int rootFd, int workFd) {
    platform::UniqueFd fd(::openat(workFd, kRecordName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.Valid()) return;
    SlackRecord record = {};
    std::string path;
    if (::pread(fd.Get(), &record, sizeof record, 0) == static_cast<ssize_t>(sizeof record) &&
        record.pathLength < 65536) {
        path.resize(record.pathLength);
        if (::pread(fd.Get(), path.data(), path.size(), sizeof record) != static_cast<ssize_t>(path.size()))
            path.clear();
    }
    fd.Reset();
    if (!path.empty()) {
        platform::UniqueFd file(OpenBeneath(rootFd, path, O_RDWR | O_NOATIME));
        struct stat st = {};
        // Only the same file, and only when it is still longer than recorded.
        if (file.Valid() && ::fstat(file.Get(), &st) == 0 && st.st_ino == record.inode && st.st_size >= record.size) {
            // A size equal to the recorded one means the truncate already happened, so only the
            // times are set back.
            if (st.st_size > record.size) ::ftruncate(file.Get(), record.size);
            ::fdatasync(file.Get());
            ::futimens(file.Get(), record.times);
        }
    }
    DropRecord(workFd);
}

SlackOutcome WipeFileSlack(int rootFd, int workFd, int32_t method, const WipeControl& control, WipeReporter& reporter) {
    SlackOutcome outcome;
    // A method number without a plan gives KNR_DISK_BAD_METHOD. A key that cannot be made, or a
    // root that cannot be stat'ed, gives KNR_DISK_WRITE_ERROR.
    auto plan = overwrite::PlanPasses(method, overwrite::RandomByte);
    overwrite::StreamKey key;
    if (!plan) return {KNR_DISK_BAD_METHOD};
    if (!overwrite::NewStreamKey(&key)) return {KNR_DISK_WRITE_ERROR};
    struct stat rootStat = {};
    if (::fstat(rootFd, &rootStat) != 0) return {KNR_DISK_WRITE_ERROR};
    struct statvfs fs = {};
    // A fragment size of 0 is refused because the code later divides file sizes by it.
    if (::fstatvfs(rootFd, &fs) != 0 || fs.f_frsize == 0) return {KNR_DISK_WRITE_ERROR};
    const uint64_t blockSize = fs.f_frsize;
    std::vector<std::string> files;
    CollectFiles(rootFd, rootStat.st_dev, &files);
    reporter.AnnounceSlack(static_cast<int32_t>(files.size()));
    int32_t sinceReport = 0;
    for (const std::string& path : files) {
        if (control.ShouldStop()) {
            outcome.result = KNR_DISK_ABORTED;
            break;
        }
        switch (WipeOneFile(rootFd, workFd, path, rootStat.st_dev, blockSize, *plan, key)) {
            case SlackStep::Wiped:
                ++outcome.wiped;
                break;
            case SlackStep::NoSlack:
                break;
            case SlackStep::InUse:
            case SlackStep::Failed:
                ++outcome.skipped;
                break;
        }
        // Progress is reported every 64 files, and the remainder, which may be 0, is reported
        // after the loop.
        if (++sinceReport == 64) {
            reporter.SlackFilesDone(sinceReport);
            sinceReport = 0;
        }
    }
    reporter.SlackFilesDone(sinceReport);
    // An aborted run stays aborted even when files were skipped.
    if (outcome.result == KNR_DISK_DONE && outcome.skipped > 0) outcome.result = KNR_DISK_PARTIAL;
    return outcome;
}

}  // namespace knr::diskshred

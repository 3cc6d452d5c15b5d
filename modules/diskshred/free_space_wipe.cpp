// The free-space fill: pass one fills, later passes overwrite the same files in place.
#include "diskshred/free_space_wipe.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "diskshred/fs_probe.h"
#include "diskshred/reserve_lend.h"
#include "diskshred/work_folder.h"
#include "overwrite/aligned_buffer.h"
#include "overwrite/pass_fill.h"
#include "overwrite/random.h"
#include "platform/unique_fd.h"

namespace knr::diskshred {
namespace {

constexpr uint64_t kFileCap = 1ull << 30;  // fill files of up to 1 GiB
constexpr size_t kRecordFileBytes = 512;   // fits the data area of a 1 KiB record
constexpr int32_t kRecordFileLimit = 200000;
constexpr size_t kSyncBatch = 64;  // fill files written between two syncs
constexpr size_t kWriters = 2;     // fill files written at once

struct FillFile {
    std::string name;
    uint64_t stream = 0;  // the keystream number of the file's passes
    uint64_t size = 0;
};

enum class Stream { Ok, Full, Stopped, Failed };

// How fill files are written: through the page cache, or around it (O_DIRECT: blocks are
// allocated by each write, so no cached page is left waiting for a block at write-back, and
// the data is not copied into the cache first) where the file system takes that, or only
// around it.
enum class Direct { No, Preferred, Required };

// Where fill files are made: the work folder, the name prefix, the way of writing.
struct FillPlace {
    int workFd;
    const char* prefix;
    Direct direct;
};

platform::UniqueFd OpenFillFile(int workFd, const std::string& name, bool create, Direct direct = Direct::No) {
    const int flags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT | O_EXCL : 0);
    platform::UniqueFd fd(::openat(workFd, name.c_str(), flags, 0600));
    if (!fd.Valid() || direct == Direct::No) return fd;
    if (::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) | O_DIRECT) != 0 && direct == Direct::Required) {
        ::unlinkat(workFd, name.c_str(), 0);
        errno = EINVAL;
        return {};
    }
    return fd;
}

// Switches a descriptor back to cached writes; false when it was not writing directly.
bool DropDirect(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_DIRECT) != 0 && ::fcntl(fd, F_SETFL, flags & ~O_DIRECT) == 0;
}

class Filler {
public:
    Filler(const FillIo& io, const WipeControl& control, WipeReporter& reporter, uint64_t blockSize)
        : io_(io), control_(control), reporter_(reporter), blockSize_(blockSize) {}

    // Writes pass bytes of stream into fd from 0 up to cap. With fill set, a full disk ends
    // the file (after shrinking the writes down to one block); otherwise it is a failure.
    Stream Write(int fd, const overwrite::Pass& pass, const overwrite::StreamKey& key, uint64_t stream, uint64_t cap,
                 bool fill, uint64_t* written) {
        const overwrite::StreamKey numbered = overwrite::NumberedStream(key, stream);
        overwrite::AlignedBuffer buffer(overwrite::kPassBlockSize);
        size_t used = overwrite::kPassBlockSize;
        uint64_t offset = 0;
        size_t limit = overwrite::kPassBlockSize;
        while (offset < cap) {
            if (control_.ShouldStop()) return *written = offset, Stream::Stopped;
            if (used == overwrite::kPassBlockSize) {
                if (!overwrite::FillPassBytes(pass, numbered, offset, buffer.Data(), overwrite::kPassBlockSize))
                    return Stream::Failed;
                used = 0;
            }
            const size_t n =
                static_cast<size_t>(std::min<uint64_t>({overwrite::kPassBlockSize - used, limit, cap - offset}));
            const ssize_t r = io_.write(fd, buffer.Data() + used, n, static_cast<off_t>(offset));
            if (r > 0) {
                offset += static_cast<uint64_t>(r);
                used += static_cast<size_t>(r);
                Book(static_cast<uint64_t>(r));
                continue;
            }
            // A direct write the file system cannot take as it stands (its alignment) goes
            // through the cache instead.
            if (r < 0 && errno == EINVAL && DropDirect(fd)) continue;
            if (!fill || (r < 0 && errno != ENOSPC && errno != EDQUOT && errno != EFBIG)) return Stream::Failed;
            if (limit <= blockSize_) return *written = offset, Stream::Full;
            limit = std::max<size_t>(blockSize_, limit / 2 / blockSize_ * blockSize_);
        }
        *written = offset;
        return Stream::Ok;
    }

    bool Verify(int fd, const overwrite::Pass& pass, const overwrite::StreamKey& key, uint64_t stream, uint64_t size) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        const overwrite::StreamKey numbered = overwrite::NumberedStream(key, stream);
        std::vector<uint8_t> expected(overwrite::kPassBlockSize);
        std::vector<uint8_t> back(overwrite::kPassBlockSize);
        for (uint64_t offset = 0; offset < size; offset += overwrite::kPassBlockSize) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(overwrite::kPassBlockSize, size - offset));
            if (!overwrite::FillPassBytes(pass, numbered, offset, expected.data(), n) ||
                ::pread(fd, back.data(), n, static_cast<off_t>(offset)) != static_cast<ssize_t>(n) ||
                std::memcmp(back.data(), expected.data(), n) != 0)
                return false;
        }
        return true;
    }

private:
    // Two files are written at once: the byte count and its report are shared.
    void Book(uint64_t bytes) {
        std::lock_guard<std::mutex> guard(bookLock_);
        total_ += bytes;
        reporter_.FreeSpaceWritten(total_);
    }

    const FillIo& io_;
    const WipeControl& control_;
    WipeReporter& reporter_;
    const uint64_t blockSize_;
    std::mutex bookLock_;
    uint64_t total_ = 0;
};

// Runs work on count threads at once, this one included. Work takes its items from a shared
// counter, so it still gets done when fewer threads can be started.
template <typename Work>
void OnThreads(size_t count, Work work) {
    std::vector<std::jthread> helpers;
    for (size_t i = 1; i < count; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
}

int32_t ResultOf(Stream stream) { return stream == Stream::Stopped ? KNR_DISK_ABORTED : KNR_DISK_WRITE_ERROR; }

// One fill file of pass one, written up to the cap or until the disk is full; open until it
// is synced.
struct FileFill {
    FillFile file;
    platform::UniqueFd fd;
    int openError = 0;
    Stream stream = Stream::Ok;
    bool synced = false;
};

FileFill FillOne(Filler& filler, const FillPlace& place, const overwrite::Pass& pass, const overwrite::StreamKey& key,
                 uint64_t stream) {
    FileFill fill;
    fill.file = {place.prefix + std::to_string(stream), stream};
    fill.fd = OpenFillFile(place.workFd, fill.file.name, true, place.direct);
    if (!fill.fd.Valid()) {
        fill.openError = errno;
        return fill;
    }
    fill.stream = filler.Write(fill.fd.Get(), pass, key, stream, kFileCap, true, &fill.file.size);
    return fill;
}

// Syncs one fill file (after a file-system sync this only collects its write-back result)
// and closes it.
void SyncFill(const FillIo& io, FileFill& fill) {
    if (!fill.fd.Valid()) return;
    fill.synced = io.sync(fill.fd.Get()) == 0;
    if (!fill.synced && (errno == ENOSPC || errno == EDQUOT)) {
        // Delayed allocation found no block for the tail at write-back (xfs): those pages
        // are dropped, so cut the file at its first hole and take the disk as full.
        const off_t hole = ::lseek(fill.fd.Get(), 0, SEEK_HOLE);
        if (hole >= 0 && ::ftruncate(fill.fd.Get(), hole) == 0) fill.file.size = static_cast<uint64_t>(hole);
        fill.synced = io.sync(fill.fd.Get()) == 0;
        if (fill.stream == Stream::Ok) fill.stream = Stream::Full;
    }
    fill.fd.Reset();
}

// Books one synced fill file into the list; answers the fill's result when this file ends it.
std::optional<int32_t> Settle(const FileFill& fill, std::vector<FillFile>* files, bool* full) {
    if (fill.openError != 0)
        return fill.openError == ENOSPC || fill.openError == EDQUOT ? KNR_DISK_DONE : KNR_DISK_WRITE_ERROR;
    files->push_back(fill.file);
    if (fill.stream == Stream::Stopped || fill.stream == Stream::Failed) return ResultOf(fill.stream);
    if (!fill.synced) return KNR_DISK_WRITE_ERROR;
    if (fill.stream != Stream::Full) return std::nullopt;
    *full = true;
    // A file that took nothing means that not even one block is left.
    if (fill.file.size == 0) return KNR_DISK_DONE;
    return std::nullopt;
}

// Makes fill files one at a time from stream number next on, each synced at once and taking
// what is left, until one takes nothing.
int32_t FillOneByOne(Filler& filler, const FillIo& io, const FillPlace& place, const overwrite::Pass& pass,
                     const overwrite::StreamKey& key, uint64_t next, std::vector<FillFile>* files) {
    bool full = false;
    for (;;) {
        FileFill fill = FillOne(filler, place, pass, key, next++);
        SyncFill(io, fill);
        if (const std::optional<int32_t> result = Settle(fill, files, &full)) return *result;
    }
}

// Pass one: fill files until the file system is full. Two writers work side by side, each
// taking the next file, until one of them meets the full disk; the files of such a round (at
// most kSyncBatch) are synced together, with one file-system sync, because every sync stalls
// the device's queue. Then one file at a time takes what is left.
int32_t FillBlocks(Filler& filler, const FillIo& io, int workFd, const overwrite::Pass& pass,
                   const overwrite::StreamKey& key, std::vector<FillFile>* files) {
    const FillPlace place{workFd, "f", Direct::Preferred};
    uint64_t next = 0;
    for (bool full = false; !full;) {
        std::mutex lock;
        std::vector<FileFill> round;
        size_t claimed = 0;
        bool stop = false;
        OnThreads(kWriters, [&] {
            for (;;) {
                uint64_t stream;
                {
                    std::lock_guard<std::mutex> guard(lock);
                    if (stop || claimed == kSyncBatch) return;
                    ++claimed;
                    stream = next++;
                }
                FileFill fill = FillOne(filler, place, pass, key, stream);
                std::lock_guard<std::mutex> guard(lock);
                stop = stop || fill.openError != 0 || fill.stream != Stream::Ok;
                round.push_back(std::move(fill));
            }
        });
        ::syncfs(workFd);
        std::optional<int32_t> end;
        for (FileFill& fill : round) {
            SyncFill(io, fill);
            const std::optional<int32_t> result = Settle(fill, files, &full);
            // A failure outweighs another file's finding the disk full.
            if (result && (!end || *end == KNR_DISK_DONE)) end = result;
        }
        if (end && *end != KNR_DISK_DONE) return *end;
        if (end) break;
    }
    return FillOneByOne(filler, io, place, pass, key, next, files);
}

// Small files whose data lives in the record table (NTFS): fill the free records too.
void FillRecords(Filler& filler, const FillIo& io, int workFd, const overwrite::Pass& pass,
                 const overwrite::StreamKey& key, uint64_t freeRecords, const WipeControl& control,
                 std::vector<FillFile>* files) {
    const uint64_t limit = std::min<uint64_t>(freeRecords, kRecordFileLimit);
    for (uint64_t i = 0; i < limit && !control.ShouldStop(); ++i) {
        FillFile file{"r" + std::to_string(i), files->size()};
        platform::UniqueFd fd = OpenFillFile(workFd, file.name, true);
        if (!fd.Valid()) return;
        const Stream stream = filler.Write(fd.Get(), pass, key, file.stream, kRecordFileBytes, false, &file.size);
        io.sync(fd.Get());
        files->push_back(file);
        if (stream != Stream::Ok) return;
    }
}

// Overwrites the fill files [begin, end) in place with a later pass, the writers side by side
// and around the page cache where the file system allows it, then syncs them together.
Stream OverwriteBatch(Filler& filler, const FillIo& io, int workFd, const overwrite::Pass& pass,
                      const overwrite::StreamKey& key, const std::vector<FillFile>& files, size_t begin, size_t end) {
    std::vector<platform::UniqueFd> fds(end - begin);
    std::vector<Stream> streams(end - begin, Stream::Ok);
    std::atomic<size_t> next{begin};
    OnThreads(kWriters, [&] {
        for (size_t i = next++; i < end; i = next++) {
            fds[i - begin] = OpenFillFile(workFd, files[i].name, false, Direct::Preferred);
            uint64_t written = 0;
            streams[i - begin] = fds[i - begin].Valid() ? filler.Write(fds[i - begin].Get(), pass, key, files[i].stream,
                                                                       files[i].size, false, &written)
                                                        : Stream::Failed;
        }
    });
    for (const Stream stream : streams) {
        if (stream != Stream::Ok) return stream;
    }
    ::syncfs(workFd);
    for (const platform::UniqueFd& fd : fds) {
        if (io.sync(fd.Get()) != 0) return Stream::Failed;
    }
    return Stream::Ok;
}

// Later passes: the same files, overwritten in place; the last pass verified when the method
// asks for it.
int32_t OverwriteFiles(Filler& filler, const FillIo& io, int workFd, const overwrite::PassPlan& plan,
                       const std::vector<FillFile>& files, overwrite::StreamKey* key) {
    for (size_t p = 1; p < plan.passes.size(); ++p) {
        if (!overwrite::NewStreamKey(key)) return KNR_DISK_WRITE_ERROR;
        for (size_t begin = 0; begin < files.size(); begin += kSyncBatch) {
            const size_t end = std::min(files.size(), begin + kSyncBatch);
            const Stream stream = OverwriteBatch(filler, io, workFd, plan.passes[p], *key, files, begin, end);
            if (stream != Stream::Ok) return ResultOf(stream);
        }
    }
    if (!plan.verify) return KNR_DISK_DONE;
    for (const FillFile& file : files) {
        platform::UniqueFd fd(::openat(workFd, file.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.Valid() || !filler.Verify(fd.Get(), plan.passes.back(), *key, file.stream, file.size))
            return KNR_DISK_VERIFY_FAILED;
    }
    return KNR_DISK_DONE;
}

// The blocks the file system keeps back: lent only once the rest of the disk is full, synced
// and overwritten with every pass; filled around the page cache, taken through all passes and
// removed again (committed by a file-system sync) before the reserve comes back, so the file
// system is without it only for the moments this takes.
int32_t WipeReserve(Filler& filler, const FillIo& io, const WipeTarget& target, const overwrite::PassPlan& plan,
                    ReserveLend& lend, FreeSpaceOutcome* outcome) {
    if (!lend.Lend()) return KNR_DISK_DONE;
    overwrite::StreamKey key;
    if (!overwrite::NewStreamKey(&key)) return KNR_DISK_WRITE_ERROR;
    std::vector<FillFile> files;
    int32_t result = FillOneByOne(filler, io, {target.workFd, "t", Direct::Required}, plan.passes[0], key, 0, &files);
    if (result == KNR_DISK_DONE) result = OverwriteFiles(filler, io, target.workFd, plan, files, &key);
    for (const FillFile& file : files) {
        outcome->bytesFilled += file.size;
        ::unlinkat(target.workFd, file.name.c_str(), 0);
    }
    outcome->files += static_cast<int32_t>(files.size());
    ::syncfs(target.rootFd);
    lend.GiveBack();
    return result;
}

}  // namespace

FillIo FillIo::Posix() {
    return {[](int fd, const void* data, size_t size, off_t offset) { return ::pwrite(fd, data, size, offset); },
            [](int fd) { return ::fdatasync(fd); }};
}

bool TrimFreeSpace(int rootFd) {
    struct fstrim_range range = {0, ULLONG_MAX, 0};
    return ::ioctl(rootFd, FITRIM, &range) == 0;
}

FreeSpaceOutcome WipeFreeSpace(const WipeTarget& target, int32_t method, const WipeControl& control,
                               WipeReporter& reporter, const FillIo& io) {
    auto plan = overwrite::PlanPasses(method, overwrite::RandomByte);
    if (!plan || plan->passes.empty()) return {KNR_DISK_BAD_METHOD};
    FsFacts facts;
    overwrite::StreamKey key;
    if (!ReadFsFacts(target.mountPoint, &facts) || !overwrite::NewStreamKey(&key)) return {KNR_DISK_WRITE_ERROR};
    FreeSpaceOutcome outcome;
    std::vector<FillFile> files;
    // Recorded now, while the disk still has room for the record.
    ReserveLend lend(target);
    reporter.AnnounceFreeSpace(facts.freeBytes * plan->passes.size());
    Filler filler(io, control, reporter, facts.blockSize);
    outcome.result = FillBlocks(filler, io, target.workFd, plan->passes[0], key, &files);
    if (outcome.result == KNR_DISK_DONE && IsNtfs(target.fsType) && ReadFsFacts(target.mountPoint, &facts))
        FillRecords(filler, io, target.workFd, plan->passes[0], key, facts.freeInodes, control, &files);
    for (const FillFile& file : files) outcome.bytesFilled += file.size;
    outcome.files = static_cast<int32_t>(files.size());
    if (outcome.result == KNR_DISK_DONE) outcome.result = OverwriteFiles(filler, io, target.workFd, *plan, files, &key);
    if (outcome.result == KNR_DISK_DONE) outcome.result = WipeReserve(filler, io, target, *plan, lend, &outcome);
    if (!RemoveFolderContents(target.workFd) && outcome.result == KNR_DISK_DONE) outcome.result = KNR_DISK_WORK_FOLDER;
    ::syncfs(target.rootFd);
    return outcome;
}

}  // namespace knr::diskshred

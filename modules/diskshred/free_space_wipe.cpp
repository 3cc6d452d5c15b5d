// The free-space fill: pass one fills, later passes overwrite the same files in place.
#include "diskshred/free_space_wipe.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "diskshred/fs_probe.h"
#include "diskshred/keystream.h"
#include "diskshred/reserve_lend.h"
#include "diskshred/work_folder.h"
#include "platform/unique_fd.h"

namespace knr::diskshred {
namespace {

constexpr uint64_t kFileCap = 1ull << 30;       // fill files of up to 1 GiB
constexpr size_t kRecordFileBytes = 512;        // fits the data area of a 1 KiB record
constexpr int32_t kRecordFileLimit = 200000;

struct FillFile {
    std::string name;
    uint64_t size = 0;
};

enum class Stream { Ok, Full, Stopped, Failed };

class Filler {
public:
    Filler(const FillIo& io, const WipeControl& control, WipeReporter& reporter, uint64_t blockSize)
        : io_(io), control_(control), reporter_(reporter), blockSize_(blockSize) {}

    // Writes pass bytes of stream into fd from 0 up to cap. With fill set, a full disk ends
    // the file (after shrinking the writes down to one block); otherwise it is a failure.
    Stream Write(int fd, const shredding::Pass& pass, const AesKey& key, uint64_t stream, uint64_t cap, bool fill,
                 uint64_t* written) {
        PassSource source(pass, key, stream);
        const uint8_t* data = source.Next();
        size_t used = 0;
        uint64_t offset = 0;
        size_t limit = PassSource::kChunkSize;
        while (offset < cap) {
            if (data == nullptr) return Stream::Failed;
            if (control_.ShouldStop()) return *written = offset, Stream::Stopped;
            const size_t n = static_cast<size_t>(std::min<uint64_t>({PassSource::kChunkSize - used, limit, cap - offset}));
            const ssize_t r = io_.write(fd, data + used, n, static_cast<off_t>(offset));
            if (r > 0) {
                offset += static_cast<uint64_t>(r);
                used += static_cast<size_t>(r);
                total_ += static_cast<uint64_t>(r);
                reporter_.FreeSpaceWritten(total_);
                if (used == PassSource::kChunkSize) data = source.Next(), used = 0;
                continue;
            }
            if (!fill || (r < 0 && errno != ENOSPC && errno != EDQUOT && errno != EFBIG)) return Stream::Failed;
            if (limit <= blockSize_) return *written = offset, Stream::Full;
            limit = std::max<size_t>(blockSize_, limit / 2 / blockSize_ * blockSize_);
        }
        *written = offset;
        return Stream::Ok;
    }

    bool Verify(int fd, const shredding::Pass& pass, const AesKey& key, uint64_t stream, uint64_t size) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        PassSource source(pass, key, stream);
        std::vector<uint8_t> back(PassSource::kChunkSize);
        for (uint64_t offset = 0; offset < size; offset += PassSource::kChunkSize) {
            const uint8_t* expected = source.Next();
            const size_t n = static_cast<size_t>(std::min<uint64_t>(PassSource::kChunkSize, size - offset));
            if (expected == nullptr || ::pread(fd, back.data(), n, static_cast<off_t>(offset)) != static_cast<ssize_t>(n) ||
                std::memcmp(back.data(), expected, n) != 0)
                return false;
        }
        return true;
    }

    uint64_t Total() const { return total_; }

private:
    const FillIo& io_;
    const WipeControl& control_;
    WipeReporter& reporter_;
    const uint64_t blockSize_;
    uint64_t total_ = 0;
};

platform::UniqueFd OpenFillFile(int workFd, const std::string& name, bool create) {
    const int flags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT | O_EXCL : 0);
    return platform::UniqueFd(::openat(workFd, name.c_str(), flags, 0600));
}

int32_t ResultOf(Stream stream) {
    return stream == Stream::Stopped ? KNR_DISK_ABORTED : KNR_DISK_WRITE_ERROR;
}

// Pass one: fill files until the file system is full.
int32_t FillBlocks(Filler& filler, const FillIo& io, int workFd, const shredding::Pass& pass, const AesKey& key,
                   std::vector<FillFile>* files) {
    for (;;) {
        FillFile file{"f" + std::to_string(files->size())};
        platform::UniqueFd fd = OpenFillFile(workFd, file.name, true);
        if (!fd.Valid()) return errno == ENOSPC || errno == EDQUOT ? KNR_DISK_DONE : KNR_DISK_WRITE_ERROR;
        Stream stream = filler.Write(fd.Get(), pass, key, files->size(), kFileCap, true, &file.size);
        bool synced = io.sync(fd.Get()) == 0;
        if (!synced && (errno == ENOSPC || errno == EDQUOT)) {
            // Delayed allocation found no block for the tail at write-back (xfs): those pages
            // are dropped, so cut the file at its first hole and take the disk as full.
            const off_t hole = ::lseek(fd.Get(), 0, SEEK_HOLE);
            if (hole >= 0 && ::ftruncate(fd.Get(), hole) == 0) file.size = static_cast<uint64_t>(hole);
            synced = io.sync(fd.Get()) == 0;
            if (stream == Stream::Ok) stream = Stream::Full;
        }
        files->push_back(file);
        if (stream == Stream::Stopped || stream == Stream::Failed) return ResultOf(stream);
        if (!synced) return KNR_DISK_WRITE_ERROR;
        // A file that took nothing means that not even one block is left.
        if (stream == Stream::Full && file.size == 0) return KNR_DISK_DONE;
    }
}

// Small files whose data lives in the record table (NTFS): fill the free records too.
void FillRecords(Filler& filler, const FillIo& io, int workFd, const shredding::Pass& pass, const AesKey& key,
                 uint64_t freeRecords, const WipeControl& control, std::vector<FillFile>* files) {
    const uint64_t limit = std::min<uint64_t>(freeRecords, kRecordFileLimit);
    for (uint64_t i = 0; i < limit && !control.ShouldStop(); ++i) {
        FillFile file{"r" + std::to_string(i)};
        platform::UniqueFd fd = OpenFillFile(workFd, file.name, true);
        if (!fd.Valid()) return;
        const Stream stream = filler.Write(fd.Get(), pass, key, files->size(), kRecordFileBytes, false, &file.size);
        io.sync(fd.Get());
        files->push_back(file);
        if (stream != Stream::Ok) return;
    }
}

// Later passes: the same files, overwritten in place; the last one verified when asked.
int32_t OverwriteFiles(Filler& filler, const FillIo& io, int workFd, const shredding::PassPlan& plan,
                       const std::vector<FillFile>& files, AesKey* key) {
    for (size_t p = 1; p < plan.passes.size(); ++p) {
        if (!NewAesKey(key)) return KNR_DISK_WRITE_ERROR;
        for (size_t i = 0; i < files.size(); ++i) {
            platform::UniqueFd fd = OpenFillFile(workFd, files[i].name, false);
            uint64_t written = 0;
            if (!fd.Valid()) return KNR_DISK_WRITE_ERROR;
            const Stream stream = filler.Write(fd.Get(), plan.passes[p], *key, i, files[i].size, false, &written);
            if (stream != Stream::Ok) return ResultOf(stream);
            if (io.sync(fd.Get()) != 0) return KNR_DISK_WRITE_ERROR;
        }
    }
    if (!plan.verify) return KNR_DISK_DONE;
    for (size_t i = 0; i < files.size(); ++i) {
        platform::UniqueFd fd(::openat(workFd, files[i].name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.Valid() || !filler.Verify(fd.Get(), plan.passes.back(), *key, i, files[i].size))
            return KNR_DISK_VERIFY_FAILED;
    }
    return KNR_DISK_DONE;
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

FreeSpaceOutcome WipeFreeSpace(const FreeSpaceTarget& target, int32_t method, const WipeControl& control,
                               WipeReporter& reporter, const FillIo& io) {
    auto plan = shredding::PlanPasses(method, [] {
        AesKey bytes;
        NewAesKey(&bytes);
        return bytes[0];
    });
    if (!plan || plan->passes.empty()) return {KNR_DISK_BAD_METHOD};
    FsFacts facts;
    AesKey key;
    if (!ReadFsFacts(target.mountPoint, &facts) || !NewAesKey(&key)) return {KNR_DISK_WRITE_ERROR};
    FreeSpaceOutcome outcome;
    std::vector<FillFile> files;
    {
        ReserveLend lend(target.fsType, target.device, target.rootFd);
        ReadFsFacts(target.mountPoint, &facts);
        reporter.AnnounceFreeSpace(facts.freeBytes * plan->passes.size());
        Filler filler(io, control, reporter, facts.blockSize);
        outcome.result = FillBlocks(filler, io, target.workFd, plan->passes[0], key, &files);
        if (outcome.result == KNR_DISK_DONE && IsNtfs(target.fsType) && ReadFsFacts(target.mountPoint, &facts))
            FillRecords(filler, io, target.workFd, plan->passes[0], key, facts.freeInodes, control, &files);
        for (const FillFile& file : files) outcome.bytesFilled += file.size;
        if (outcome.result == KNR_DISK_DONE)
            outcome.result = OverwriteFiles(filler, io, target.workFd, *plan, files, &key);
        outcome.files = static_cast<int32_t>(files.size());
        // The fill goes before the reserve comes back, so the file system is never left
        // without its reserve while full.
        if (!RemoveFolderContents(target.workFd) && outcome.result == KNR_DISK_DONE) outcome.result = KNR_DISK_WORK_FOLDER;
        ::syncfs(target.rootFd);
    }
    return outcome;
}

}  // namespace knr::diskshred

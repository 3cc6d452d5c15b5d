// The ending steps of a batch of small files, and the random names a removed entry goes through.
#include "shredding/small_batch.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>

#include "knr/abi/shredding.h"
#include "overwrite/random.h"

namespace knr::shredding {
namespace {

// Tries at a random name that is not taken yet, and how many of them share one length.
constexpr int kRenameAttempts = 16;
constexpr int kTriesPerNameLength = 4;

// Lengths of the successive random names: the original length, then halves down to 8.
std::vector<size_t> RenameLengths(size_t original) {
    std::vector<size_t> lengths;
    size_t length = original == 0 ? 1 : original;
    lengths.push_back(length);
    while (length > 8) {
        length = std::max<size_t>(8, length / 2);
        lengths.push_back(length);
    }
    return lengths;
}

// Descriptors left to the rest of the process, and the most files a batch holds.
constexpr size_t kOtherDescriptors = 256;
constexpr size_t kMostBatchFiles = 4096;
constexpr size_t kFewestBatchFiles = 16;

}  // namespace

size_t BatchDescriptorsWanted() { return kOtherDescriptors + kOpenBatches * kMostBatchFiles; }

size_t BatchFileCount() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMostBatchFiles;
    const size_t open = static_cast<size_t>(limit.rlim_cur);
    if (open < kOtherDescriptors + kOpenBatches * kFewestBatchFiles) return kFewestBatchFiles;
    return std::clamp<size_t>((open - kOtherDescriptors) / kOpenBatches, kFewestBatchFiles, kMostBatchFiles);
}

bool Batch::Holds(const LinkCensus::Key& identity) const {
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.identity == identity; });
}

bool Batch::Linked() const {
    return std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.linked.has_value(); });
}

std::unique_ptr<Batch> Batch::Take() {
    auto taken = std::make_unique<Batch>();
    taken->folderFd = folderFd;
    taken->folderPath = folderPath;
    taken->entries.swap(entries);
    taken->items.swap(items);
    taken->bytes = bytes;
    taken->aborted = aborted;
    Clear();
    return taken;
}

void Batch::Clear() {
    entries.clear();
    items.clear();
    bytes = 0;
    aborted = false;
}

void TruncateOverwritten(FileOps& ops, Batch& batch, bool leave) {
    for (size_t i = 0; i < batch.entries.size(); ++i) {
        OverwriteItem& item = batch.items[i];
        const Batch::Entry& entry = batch.entries[i];
        if (item.result != kKnrShredOk) {
            // The file stays: with its own size, and without blocks the attempt gave it.
            GiveBack(ops, item, entry.size, entry.footprint);
            continue;
        }
        const int rc = ops.Truncate(item.fd, leave ? static_cast<off_t>(entry.size) : 0);
        if (rc != 0) {
            item.result = kKnrShredWriteFailed;
            item.systemError = -rc;
        }
    }
}

void CloseFiles(Batch& batch) {
    for (Batch::Entry& entry : batch.entries) entry.fd.Reset();
}

void RenameOverwritten(FileOps& ops, Batch& batch) {
    for (size_t i = 0; i < batch.entries.size(); ++i) {
        OverwriteItem& item = batch.items[i];
        if (item.result != kKnrShredOk) continue;
        batch.entries[i].removable = true;
        const int error = RenameAway(ops, batch.folderFd, batch.entries[i].name);
        if (error != 0) {
            item.result = kKnrShredRenameFailed;
            item.systemError = error;
        }
    }
}

void RemoveRenamed(FileOps& ops, Batch& batch) {
    for (size_t i = 0; i < batch.entries.size(); ++i) {
        if (!batch.entries[i].removable) continue;
        batch.entries[i].removable = false;
        const int rc = ops.Remove(batch.folderFd, batch.entries[i].name.c_str(), false);
        if (rc != 0) {
            batch.items[i].result = kKnrShredRemoveFailed;
            batch.items[i].systemError = -rc;
        }
    }
}

int RenameAway(FileOps& ops, int folderFd, std::string& name) {
    for (size_t length : RenameLengths(name.size())) {
        int rc = -EEXIST;
        for (int attempt = 0; attempt < kRenameAttempts && rc == -EEXIST; ++attempt) {
            const std::string candidate =
                overwrite::RandomName(length + static_cast<size_t>(attempt / kTriesPerNameLength));
            rc = ops.Rename(folderFd, name.c_str(), candidate.c_str());
            if (rc == 0) name = candidate;
        }
        if (rc != 0) return -rc;
    }
    return 0;
}

}  // namespace knr::shredding

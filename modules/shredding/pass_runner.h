// The pass runner: writes a plan of passes over one file or a batch of files, puts every
// pass on the disk before the next one starts (fdatasync for one file, one file-system
// sync for a batch), and reads the last pass back where the plan asks for it. It owns the
// I/O of overwriting; the walk and the removal of names belong to the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "overwrite/aligned_buffer.h"
#include "overwrite/keystream.h"
#include "overwrite/methods.h"
#include "overwrite/pass_fill.h"
#include "shredding/file_ops.h"
#include "shredding/run_control.h"

namespace knr::shredding {

// A range of file offsets, [begin, end).
struct ByteRange {
    uint64_t begin = 0;
    uint64_t end = 0;
};

// One open file to overwrite.
struct OverwriteItem {
    int fd = -1;
    // Bytes to cover: the sum of ranges, or (without ranges) the size rounded up to the file
    // system's block.
    uint64_t length = 0;
    // The ranges to cover in file order, each a whole number of blocks; none: [0, length).
    // Holes of a sparse file and blocks shared with other files are left out of them.
    std::vector<ByteRange> ranges;
    // Where the first range lies on the device, when the file system's map tells (else 0).
    // A run writes its items in this order: write-back then meets neighbouring blocks one
    // after the other and sends them to the device in few large requests, where the walk's
    // order (a folder's hash order) would scatter them.
    uint64_t diskOffset = 0;
    // kKnrShredOk while the item is healthy, else its failure code and errno.
    int32_t result = -100;
    int32_t systemError = 0;
    uint64_t bytesWritten = 0;
    int32_t passesDone = 0;
    // The last pass was read back from the disk and matched.
    bool verified = false;
    // The key of the item's latest random pass (each file gets its own stream).
    overwrite::StreamKey key;
};

// Puts what was written to items on the disk: fdatasync for one healthy item, one sync of
// the whole file system for more; a failure marks every healthy item. Answers true when a
// file-system sync returned 0: everything done on that file system before it, names
// included, is then on the disk.
bool SyncItems(FileOps& ops, std::span<OverwriteItem> items);

// SyncItems after a pass, and the healthy items count the pass as done: the runner's own
// step after every pass, and the caller's for a last pass the run left to it.
bool SyncPass(FileOps& ops, std::span<OverwriteItem> items);

class PassRunner {
public:
    PassRunner(FileOps& ops, RunControl& control);

    // Called after every block of a single-file run with the item's bytes done so far.
    using BlockProgress = std::function<void(const OverwriteItem&, uint64_t bytesOfAllPasses)>;

    // Who puts the last pass on the disk: the run itself, or the caller (SyncPass), who
    // may do it on another thread while the next files are written. A plan that verifies
    // always syncs here: the read-back needs the pass on the disk.
    enum class LastSync { Here, ByCaller };

    // Runs plan over items. Failures mark their item and drop it from later passes.
    // Answers false when the run was aborted (the items are then left as they are).
    bool Run(const overwrite::PassPlan& plan, std::span<OverwriteItem> items, const BlockProgress& progress,
             LastSync lastSync = LastSync::Here);

private:
    bool WritePass(const overwrite::Pass& pass, OverwriteItem& item, const BlockProgress& progress);
    bool WriteRandom(OverwriteItem& item, const BlockProgress& progress);
    bool WriteBlock(OverwriteItem& item, const uint8_t* data, size_t length, uint64_t offset);
    // Books a write's outcome on the item; false when it failed.
    bool Book(OverwriteItem& item, ssize_t written, size_t length);

    // One block of a large file's pass: filled and written by one of the streams.
    struct BlockWrite {
        uint8_t* buffer = nullptr;
        size_t length = 0;
        uint64_t offset = 0;
        int fd = -1;
        ssize_t written = 0;
        bool generated = true;
    };
    bool WriteInStreams(const overwrite::Pass& pass, OverwriteItem& item, int directFd, const BlockProgress& progress);
    void FillAndWrite(const overwrite::Pass& pass, const overwrite::StreamKey& key, BlockWrite& block);
    void Verify(const overwrite::Pass& pass, OverwriteItem& item);
    void FillPattern(const overwrite::Pass& pass);

    // A block of the current pattern as it stands at offset in the file (a three-byte
    // pattern at the phase offset % 3 there).
    uint8_t* PatternAt(const overwrite::Pass& pass, uint64_t offset);

    // The second and third block buffers (random passes) and the read-back buffer
    // (verification) are made on first use: a zero pass never touches them.
    overwrite::AlignedBuffer& Second();
    overwrite::AlignedBuffer& Third();
    overwrite::AlignedBuffer& ReadBack();

    FileOps& ops_;
    RunControl& control_;
    overwrite::AlignedBuffer first_;
    std::unique_ptr<overwrite::AlignedBuffer> second_;
    std::unique_ptr<overwrite::AlignedBuffer> third_;
    std::unique_ptr<overwrite::AlignedBuffer> readBack_;
    // The pattern at phases 1 and 2, made when a range starts there (sparse files only).
    std::unique_ptr<overwrite::AlignedBuffer> phases_[2];
    bool phaseFilled_[2] = {false, false};
};

// Walks an item's ranges in blocks of at most overwrite::kPassBlockSize, in file order.
class BlockCursor {
public:
    explicit BlockCursor(const OverwriteItem& item);
    // The next block; false after the last one.
    bool Next(uint64_t& offset, size_t& length);

private:
    const OverwriteItem& item_;
    size_t range_ = 0;
    uint64_t offset_ = 0;
};

}  // namespace knr::shredding

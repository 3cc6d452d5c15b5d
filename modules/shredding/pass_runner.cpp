// Writing, syncing and verifying the passes of one file or one batch.
#include "shredding/pass_runner.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "knr/abi/shredding.h"
#include "overwrite/random.h"

namespace knr::shredding {
namespace {

bool Healthy(const OverwriteItem& item) { return item.result == kKnrShredOk; }

void Fail(OverwriteItem& item, int32_t code, int error) {
    if (Healthy(item)) {
        item.result = code;
        item.systemError = error;
    }
}

}  // namespace

BlockCursor::BlockCursor(const OverwriteItem& item) : item_(item) {
    if (!item_.ranges.empty()) offset_ = item_.ranges[0].begin;
}

bool BlockCursor::Next(uint64_t& offset, size_t& length) {
    const size_t ranges = item_.ranges.empty() ? 1 : item_.ranges.size();
    while (range_ < ranges) {
        const uint64_t end = item_.ranges.empty() ? item_.length : item_.ranges[range_].end;
        if (offset_ < end) {
            offset = offset_;
            length = static_cast<size_t>(std::min<uint64_t>(overwrite::kPassBlockSize, end - offset_));
            offset_ += length;
            return true;
        }
        if (++range_ < ranges) offset_ = item_.ranges[range_].begin;
    }
    return false;
}

PassRunner::PassRunner(FileOps& ops, RunControl& control)
    : ops_(ops), control_(control), first_(overwrite::kPassBlockSize) {}

overwrite::AlignedBuffer& PassRunner::Second() {
    if (!second_) second_ = std::make_unique<overwrite::AlignedBuffer>(overwrite::kPassBlockSize);
    return *second_;
}

overwrite::AlignedBuffer& PassRunner::Third() {
    if (!third_) third_ = std::make_unique<overwrite::AlignedBuffer>(overwrite::kPassBlockSize);
    return *third_;
}

overwrite::AlignedBuffer& PassRunner::ReadBack() {
    if (!readBack_) readBack_ = std::make_unique<overwrite::AlignedBuffer>(overwrite::kPassBlockSize);
    return *readBack_;
}

bool SyncItems(FileOps& ops, std::span<OverwriteItem> items) {
    const OverwriteItem* any = nullptr;
    size_t healthy = 0;
    for (const OverwriteItem& item : items) {
        if (Healthy(item)) {
            any = &item;
            ++healthy;
        }
    }
    if (any == nullptr) return false;
    const int rc = healthy == 1 ? ops.DataSync(any->fd) : ops.SyncFileSystem(any->fd);
    if (rc != 0) {
        for (OverwriteItem& item : items) Fail(item, kKnrShredSyncFailed, -rc);
    }
    return rc == 0 && healthy > 1;
}

bool SyncPass(FileOps& ops, std::span<OverwriteItem> items) {
    const bool wholeFileSystem = SyncItems(ops, items);
    for (OverwriteItem& item : items) {
        if (Healthy(item)) ++item.passesDone;
    }
    return wholeFileSystem;
}

namespace {

// The items by where they lie on the device (see OverwriteItem::diskOffset).
std::vector<OverwriteItem*> InDiskOrder(std::span<OverwriteItem> items) {
    std::vector<OverwriteItem*> order;
    order.reserve(items.size());
    for (OverwriteItem& item : items) order.push_back(&item);
    std::stable_sort(order.begin(), order.end(),
                     [](const OverwriteItem* a, const OverwriteItem* b) { return a->diskOffset < b->diskOffset; });
    return order;
}

}  // namespace

bool PassRunner::Run(const overwrite::PassPlan& plan, std::span<OverwriteItem> items, const BlockProgress& progress,
                     LastSync lastSync) {
    if (!control_.Proceed()) return false;
    const overwrite::Pass* lastPass = plan.passes.empty() ? nullptr : &plan.passes.back();
    const std::vector<OverwriteItem*> order = InDiskOrder(items);
    for (const overwrite::Pass& pass : plan.passes) {
        if (!pass.random) FillPattern(pass);
        for (OverwriteItem* next : order) {
            OverwriteItem& item = *next;
            if (!Healthy(item)) continue;
            // A stop is seen between the files of a batch too: those not yet written stay untouched.
            if (control_.Aborted()) return false;
            if (pass.random && !overwrite::PooledRandom(item.key.bytes.data(), item.key.bytes.size())) {
                Fail(item, kKnrShredInternalError, errno);
                continue;
            }
            if (!WritePass(pass, item, progress)) return false;
        }
        if (&pass != lastPass || lastSync == LastSync::Here || plan.verify) SyncPass(ops_, items);
        if (!control_.Proceed()) return false;
    }
    if (plan.verify && !plan.passes.empty()) {
        const overwrite::Pass& last = plan.passes.back();
        if (!last.random) FillPattern(last);
        for (OverwriteItem* item : order) {
            if (!Healthy(*item)) continue;
            Verify(last, *item);
            if (!control_.Proceed()) return false;
        }
    }
    return true;
}

void PassRunner::FillPattern(const overwrite::Pass& pass) {
    overwrite::FillWithPattern(pass, first_.Data(), overwrite::kPassBlockSize);
    phaseFilled_[0] = phaseFilled_[1] = false;
}

uint8_t* PassRunner::PatternAt(const overwrite::Pass& pass, uint64_t offset) {
    const size_t phase = pass.patternLength <= 1 ? 0 : static_cast<size_t>(offset % pass.patternLength);
    if (phase == 0) return first_.Data();
    std::unique_ptr<overwrite::AlignedBuffer>& buffer = phases_[phase - 1];
    if (!buffer) buffer = std::make_unique<overwrite::AlignedBuffer>(overwrite::kPassBlockSize);
    if (!phaseFilled_[phase - 1]) {
        overwrite::FillWithPattern(pass, buffer->Data(), overwrite::kPassBlockSize, phase);
        phaseFilled_[phase - 1] = true;
    }
    return buffer->Data();
}

bool PassRunner::WritePass(const overwrite::Pass& pass, OverwriteItem& item, const BlockProgress& progress) {
    if (item.length >= 2 * overwrite::kPassBlockSize) {
        const int direct = ops_.OpenDirect(item.fd);
        if (direct >= 0) {
            const bool proceed = WriteInStreams(pass, item, direct, progress);
            ops_.Close(direct);
            return proceed;
        }
    }
    if (pass.random) {
        return WriteRandom(item, progress);
    }
    BlockCursor blocks(item);
    uint64_t offset = 0;
    size_t length = 0;
    for (bool more = blocks.Next(offset, length); more;) {
        if (!WriteBlock(item, PatternAt(pass, offset), length, offset)) return true;
        if (progress) progress(item, item.bytesWritten);
        more = blocks.Next(offset, length);
        if (more && !control_.Proceed()) return false;
    }
    return true;
}

// The keystream of the next block is produced on a helper thread while this one writes.
bool PassRunner::WriteRandom(OverwriteItem& item, const BlockProgress& progress) {
    BlockCursor blocks(item);
    uint64_t offset = 0;
    size_t length = 0;
    if (!blocks.Next(offset, length)) return true;
    uint8_t* current = first_.Data();
    uint8_t* next = Second().Data();
    if (!overwrite::StreamAt(item.key, offset, current, length)) {
        Fail(item, kKnrShredInternalError, 0);
        return true;
    }
    for (;;) {
        uint64_t nextOffset = 0;
        size_t nextLength = 0;
        const bool more = blocks.Next(nextOffset, nextLength);
        bool generated = true;
        {
            std::jthread generator;
            if (more) {
                generator =
                    std::jthread([&] { generated = overwrite::StreamAt(item.key, nextOffset, next, nextLength); });
            }
            if (!WriteBlock(item, current, length, offset)) return true;
        }
        if (!generated) {
            Fail(item, kKnrShredInternalError, 0);
            return true;
        }
        if (progress) progress(item, item.bytesWritten);
        if (!more) return true;
        if (!control_.Proceed()) return false;
        std::swap(current, next);
        offset = nextOffset;
        length = nextLength;
    }
}

// Large files: three threads take the pass's blocks in file order, each filling its own
// buffer (the keystream from the block's offset; a pattern block is filled beforehand) and
// writing it, whole aligned blocks through the direct descriptor. They fall out of step, so
// while one fills its buffer the others write and the device always has a block to take.
// This thread is one of them and the only one that reports progress; a stop or pause is
// seen by each between its blocks. Every block that reached the file counts before a failure
// is booked, so a failure after any written byte is told as a partial overwrite.
bool PassRunner::WriteInStreams(const overwrite::Pass& pass, OverwriteItem& item, int directFd,
                                const BlockProgress& progress) {
    std::mutex mutex;
    BlockCursor cursor(item);
    uint64_t written = 0;
    std::optional<BlockWrite> failure;
    bool broken = false;
    bool stopped = false;
    // The next block into own (or the pattern), under the lock; false once none is left.
    auto take = [&](uint8_t* own, BlockWrite& block) {
        uint64_t offset = 0;
        size_t length = 0;
        if (failure || broken || stopped || !cursor.Next(offset, length)) return false;
        const bool whole = length == overwrite::kPassBlockSize && offset % overwrite::AlignedBuffer::kAlignment == 0;
        block = BlockWrite{pass.random ? own : PatternAt(pass, offset), length, offset, whole ? directFd : item.fd};
        return true;
    };
    auto stream = [&](uint8_t* own, bool reports) {
        std::unique_lock lock(mutex);
        for (BlockWrite block; take(own, block);) {
            lock.unlock();
            FillAndWrite(pass, item.key, block);
            lock.lock();
            if (!block.generated) {
                broken = true;
            } else if (block.written >= 0 && static_cast<size_t>(block.written) == block.length) {
                written += block.length;
            } else if (!failure) {
                failure = block;
            }
            const uint64_t done = item.bytesWritten + written;
            lock.unlock();
            if (reports && progress) progress(item, done);
            const bool proceed = control_.Proceed();
            lock.lock();
            stopped = stopped || !proceed;
        }
    };
    uint8_t* const second = pass.random ? Second().Data() : nullptr;
    uint8_t* const third = pass.random ? Third().Data() : nullptr;
    {
        std::jthread two([&] { stream(second, false); });
        std::jthread three([&] { stream(third, false); });
        stream(first_.Data(), true);
    }
    if (broken) {
        Fail(item, kKnrShredInternalError, 0);
        return true;
    }
    item.bytesWritten += written;
    if (failure) return Book(item, failure->written, failure->length);
    return !stopped;
}

void PassRunner::FillAndWrite(const overwrite::Pass& pass, const overwrite::StreamKey& key, BlockWrite& block) {
    if (pass.random) {
        block.generated = overwrite::StreamAt(key, block.offset, block.buffer, block.length);
        if (!block.generated) return;
    }
    block.written = ops_.Write(block.fd, block.buffer, block.length, static_cast<off_t>(block.offset));
}

bool PassRunner::WriteBlock(OverwriteItem& item, const uint8_t* data, size_t length, uint64_t offset) {
    return Book(item, ops_.Write(item.fd, data, length, static_cast<off_t>(offset)), length);
}

// A write that fails before any byte of the item was written leaves the file as it was
// (write failed, disk full); one that fails later leaves it partly overwritten.
bool PassRunner::Book(OverwriteItem& item, ssize_t written, size_t length) {
    if (written < 0 || static_cast<size_t>(written) != length) {
        const int error = written < 0 ? static_cast<int>(-written) : EIO;
        const int32_t untouched = error == ENOSPC || error == EDQUOT ? kKnrShredDiskFull : kKnrShredWriteFailed;
        Fail(item, item.bytesWritten > 0 ? kKnrShredPartlyOverwritten : untouched, error);
        return false;
    }
    item.bytesWritten += length;
    return true;
}

// Reads the last pass back from the disk (its cached pages dropped first) and compares it
// with the pattern, or with the keystream regenerated from its key.
void PassRunner::Verify(const overwrite::Pass& pass, OverwriteItem& item) {
    ops_.DropCache(item.fd);
    overwrite::AlignedBuffer& readBack = ReadBack();
    BlockCursor blocks(item);
    uint64_t offset = 0;
    size_t length = 0;
    while (blocks.Next(offset, length)) {
        if (control_.Aborted()) return;  // left unverified; the run then ends as aborted
        const uint8_t* expected = nullptr;
        if (pass.random) {
            if (!overwrite::StreamAt(item.key, offset, Second().Data(), length)) {
                Fail(item, kKnrShredInternalError, 0);
                return;
            }
            expected = Second().Data();
        } else {
            expected = PatternAt(pass, offset);
        }
        const ssize_t got = ops_.Read(item.fd, readBack.Data(), length, static_cast<off_t>(offset));
        if (got < 0 || static_cast<size_t>(got) != length) {
            Fail(item, kKnrShredReadFailed, got < 0 ? static_cast<int>(-got) : EIO);
            return;
        }
        if (std::memcmp(readBack.Data(), expected, length) != 0) {
            Fail(item, kKnrShredVerifyFailed, 0);
            return;
        }
    }
    item.verified = true;
}

}  // namespace knr::shredding

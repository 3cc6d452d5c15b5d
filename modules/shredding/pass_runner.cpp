// Writing, syncing and verifying the passes of one file or one batch.
#include "shredding/pass_runner.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

#include "shredding/knr_shredding.h"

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

void FillWithPattern(const Pass& pass, uint8_t* out, size_t length) {
    if (pass.patternLength <= 1) {
        std::memset(out, pass.pattern[0], length);
        return;
    }
    for (size_t i = 0; i < length; ++i) {
        out[i] = pass.pattern[i % pass.patternLength];
    }
}

PassRunner::PassRunner(FileOps& ops, RunControl& control)
    : ops_(ops), control_(control), first_(kBlockSize) {}

AlignedBuffer& PassRunner::Second() {
    if (!second_) second_ = std::make_unique<AlignedBuffer>(kBlockSize);
    return *second_;
}

AlignedBuffer& PassRunner::ReadBack() {
    if (!readBack_) readBack_ = std::make_unique<AlignedBuffer>(kBlockSize);
    return *readBack_;
}

bool PassRunner::Run(const PassPlan& plan, std::span<OverwriteItem> items, const BlockProgress& progress) {
    if (!control_.Proceed()) return false;
    for (const Pass& pass : plan.passes) {
        if (!pass.random) FillPattern(pass);
        for (OverwriteItem& item : items) {
            if (!Healthy(item)) continue;
            if (pass.random && !PooledRandom(item.key.bytes.data(), item.key.bytes.size())) {
                Fail(item, kKnrShredInternalError, errno);
                continue;
            }
            if (!WritePass(pass, item, progress)) return false;
        }
        SyncPass(items);
        for (OverwriteItem& item : items) {
            if (Healthy(item)) ++item.passesDone;
        }
        if (!control_.Proceed()) return false;
    }
    if (plan.verify && !plan.passes.empty()) {
        const Pass& last = plan.passes.back();
        if (!last.random) FillPattern(last);
        for (OverwriteItem& item : items) {
            if (!Healthy(item)) continue;
            Verify(last, item);
            if (!control_.Proceed()) return false;
        }
    }
    return true;
}

void PassRunner::FillPattern(const Pass& pass) { FillWithPattern(pass, first_.Data(), kBlockSize); }

bool PassRunner::WritePass(const Pass& pass, OverwriteItem& item, const BlockProgress& progress) {
    if (item.length >= 2 * kBlockSize) {
        const int direct = ops_.OpenDirect(item.fd);
        if (direct >= 0) {
            const bool proceed = WriteTwoAtATime(pass, item, direct, progress);
            ops_.Close(direct);
            return proceed;
        }
    }
    if (pass.random) {
        return WriteRandom(item, progress);
    }
    for (uint64_t offset = 0; offset < item.length;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlockSize, item.length - offset));
        if (!WriteBlock(item, first_.Data(), n, offset)) return true;
        offset += n;
        if (progress) progress(item, item.bytesWritten);
        if (offset < item.length && !control_.Proceed()) return false;
    }
    return true;
}

// The keystream of the next block is produced on a helper thread while this one writes.
bool PassRunner::WriteRandom(OverwriteItem& item, const BlockProgress& progress) {
    Keystream stream(item.key);
    uint8_t* current = first_.Data();
    uint8_t* next = Second().Data();
    size_t currentLength = static_cast<size_t>(std::min<uint64_t>(kBlockSize, item.length));
    if (!stream.Next(current, currentLength)) {
        Fail(item, kKnrShredInternalError, 0);
        return true;
    }
    for (uint64_t offset = 0; offset < item.length;) {
        const uint64_t after = offset + currentLength;
        const size_t nextLength = static_cast<size_t>(std::min<uint64_t>(kBlockSize, item.length - after));
        bool generated = true;
        {
            std::jthread generator;
            if (nextLength > 0) {
                generator = std::jthread([&] { generated = stream.Next(next, nextLength); });
            }
            if (!WriteBlock(item, current, currentLength, offset)) return true;
        }
        if (!generated) {
            Fail(item, kKnrShredInternalError, 0);
            return true;
        }
        offset = after;
        if (progress) progress(item, item.bytesWritten);
        if (offset < item.length && !control_.Proceed()) return false;
        std::swap(current, next);
        currentLength = nextLength;
    }
    return true;
}

// Large files: two blocks are in flight at once. Each of two threads fills its own buffer
// (the keystream from the block's offset, or the pattern) and writes it, whole blocks through
// the direct descriptor, so the device has the next block while the first one completes.
// Results are booked on this thread afterwards, in file order.
bool PassRunner::WriteTwoAtATime(const Pass& pass, OverwriteItem& item, int directFd,
                                 const BlockProgress& progress) {
    uint8_t* const buffers[2] = {first_.Data(), pass.random ? Second().Data() : first_.Data()};
    for (uint64_t offset = 0; offset < item.length;) {
        BlockWrite blocks[2];
        size_t count = 0;
        for (; count < 2 && offset < item.length; ++count) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlockSize, item.length - offset));
            blocks[count] = BlockWrite{buffers[count], n, offset, n == kBlockSize ? directFd : item.fd};
            offset += n;
        }
        {
            std::jthread helper;
            if (count == 2) helper = std::jthread([&] { FillAndWrite(pass, item.key, blocks[1]); });
            FillAndWrite(pass, item.key, blocks[0]);
        }
        for (size_t i = 0; i < count; ++i) {
            if (!blocks[i].generated) {
                Fail(item, kKnrShredInternalError, 0);
                return true;
            }
            if (!Book(item, blocks[i].written, blocks[i].length)) return true;
        }
        if (progress) progress(item, item.bytesWritten);
        if (offset < item.length && !control_.Proceed()) return false;
    }
    return true;
}

void PassRunner::FillAndWrite(const Pass& pass, const StreamKey& key, BlockWrite& block) {
    if (pass.random) {
        try {
            Keystream stream(key, block.offset);
            block.generated = stream.Next(block.buffer, block.length);
        } catch (...) {
            block.generated = false;
        }
        if (!block.generated) return;
    }
    block.written = ops_.Write(block.fd, block.buffer, block.length, static_cast<off_t>(block.offset));
}

bool PassRunner::WriteBlock(OverwriteItem& item, const uint8_t* data, size_t length, uint64_t offset) {
    return Book(item, ops_.Write(item.fd, data, length, static_cast<off_t>(offset)), length);
}

bool PassRunner::Book(OverwriteItem& item, ssize_t written, size_t length) {
    if (written < 0 || static_cast<size_t>(written) != length) {
        const int error = written < 0 ? static_cast<int>(-written) : EIO;
        Fail(item, error == ENOSPC || error == EDQUOT ? kKnrShredDiskFull : kKnrShredWriteFailed, error);
        return false;
    }
    item.bytesWritten += length;
    return true;
}

void PassRunner::SyncPass(std::span<OverwriteItem> items) {
    const OverwriteItem* any = nullptr;
    size_t healthy = 0;
    for (const OverwriteItem& item : items) {
        if (Healthy(item)) {
            any = &item;
            ++healthy;
        }
    }
    if (any == nullptr) return;
    const int rc = healthy == 1 ? ops_.DataSync(any->fd) : ops_.SyncFileSystem(any->fd);
    if (rc != 0) {
        for (OverwriteItem& item : items) Fail(item, kKnrShredSyncFailed, -rc);
    }
}

// Reads the last pass back from the disk (its cached pages dropped first) and compares it
// with the pattern, or with the keystream regenerated from its key.
void PassRunner::Verify(const Pass& pass, OverwriteItem& item) {
    ops_.DropCache(item.fd);
    std::optional<Keystream> stream;
    if (pass.random) stream.emplace(item.key);
    AlignedBuffer& readBack = ReadBack();
    for (uint64_t offset = 0; offset < item.length;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlockSize, item.length - offset));
        if (stream && !stream->Next(Second().Data(), n)) {
            Fail(item, kKnrShredInternalError, 0);
            return;
        }
        const uint8_t* expected = stream ? Second().Data() : first_.Data();
        const ssize_t got = ops_.Read(item.fd, readBack.Data(), n, static_cast<off_t>(offset));
        if (got < 0 || static_cast<size_t>(got) != n) {
            Fail(item, kKnrShredReadFailed, got < 0 ? static_cast<int>(-got) : EIO);
            return;
        }
        if (std::memcmp(readBack.Data(), expected, n) != 0) {
            Fail(item, kKnrShredVerifyFailed, 0);
            return;
        }
        offset += n;
    }
    item.verified = true;
}

}  // namespace knr::shredding

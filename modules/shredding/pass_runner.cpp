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

bool PassRunner::WriteBlock(OverwriteItem& item, const uint8_t* data, size_t length, uint64_t offset) {
    const ssize_t written = ops_.Write(item.fd, data, length, static_cast<off_t>(offset));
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
}

}  // namespace knr::shredding

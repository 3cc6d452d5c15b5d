// The worker thread of the small-file batches and the hand-over between it and the walk.
#include "shredding/batch_pipeline.h"

#include <algorithm>
#include <utility>

namespace knr::shredding {
namespace {

bool AnyRemovable(const Batch& batch) {
    return std::any_of(batch.entries.begin(), batch.entries.end(), [](const Batch::Entry& e) { return e.removable; });
}

// Removes the renamed files of batch, their names first put on the disk by a folder sync
// unless a file-system sync since the renames already did. Answers whether it removed any.
bool RemoveWaiting(FileOps& ops, Batch& batch, bool namesSynced) {
    if (!AnyRemovable(batch)) return false;
    if (!namesSynced) ops.SyncFolder(batch.folderFd);
    RemoveRenamed(ops, batch);
    return true;
}

}  // namespace

void BatchPipeline::Join() {
    if (worker_.joinable()) worker_.join();
}

void BatchPipeline::End() {
    synced_ = SyncPass(ops_, current_->items);
    if (control_.Aborted()) {
        current_->aborted = true;
        return;
    }
    TruncateOverwritten(ops_, *current_, false);
    CloseFiles(*current_);
    RenameOverwritten(ops_, *current_);
}

void BatchPipeline::Collect(std::unique_ptr<Batch> previous, bool synced, std::unique_ptr<Batch> ended,
                            Finished& done) {
    if (previous) {
        if (RemoveWaiting(ops_, *previous, synced)) removedIn_.push_back(previous->folderFd);
        done.push_back(std::move(previous));
    }
    if (ended && ended->aborted) {
        done.push_back(std::move(ended));
    } else {
        renamed_ = std::move(ended);
    }
}

BatchPipeline::Finished BatchPipeline::Submit(Batch& batch) {
    Join();
    // The worker's sync covered the batch renamed before it: the worker goes on with the
    // new batch while this thread removes that one.
    std::unique_ptr<Batch> previous = std::move(renamed_);
    std::unique_ptr<Batch> ended = std::move(current_);
    const bool synced = synced_;
    for (const Batch::Entry& entry : batch.entries) onTheWay_.insert(entry.identity);
    current_ = batch.Take();
    worker_ = std::jthread([this] { End(); });
    Finished done;
    Collect(std::move(previous), synced, std::move(ended), done);
    return Answer(std::move(done));
}

BatchPipeline::Finished BatchPipeline::Drain() {
    Join();
    Finished done;
    Collect(std::move(renamed_), synced_, std::move(current_), done);
    if (renamed_) {
        if (RemoveWaiting(ops_, *renamed_, false)) removedIn_.push_back(renamed_->folderFd);
        done.push_back(std::move(renamed_));
    }
    // The removals are on the disk too before the walk leaves the folder.
    std::sort(removedIn_.begin(), removedIn_.end());
    removedIn_.erase(std::unique(removedIn_.begin(), removedIn_.end()), removedIn_.end());
    for (int folderFd : removedIn_) ops_.SyncFolder(folderFd);
    removedIn_.clear();
    return Answer(std::move(done));
}

BatchPipeline::Finished BatchPipeline::Answer(Finished done) {
    for (const std::unique_ptr<Batch>& batch : done) {
        for (const Batch::Entry& entry : batch->entries) onTheWay_.erase(entry.identity);
    }
    return done;
}

}  // namespace knr::shredding

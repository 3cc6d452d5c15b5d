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
// unless a file-system sync since the renames already did.
void RemoveWaiting(FileOps& ops, Batch& batch, bool namesSynced) {
    if (!AnyRemovable(batch)) return;
    if (!namesSynced) ops.SyncFolder(batch.folderFd);
    RemoveRenamed(ops, batch);
}

}  // namespace

void BatchPipeline::Join() {
    if (worker_.joinable()) worker_.join();
}

BatchPipeline::Finished BatchPipeline::Answer() {
    for (const std::unique_ptr<Batch>& batch : finished_) {
        for (const Batch::Entry& entry : batch->entries) onTheWay_.erase(entry.identity);
    }
    return std::exchange(finished_, {});
}

BatchPipeline::Finished BatchPipeline::Submit(Batch& batch) {
    Join();
    Finished done = Answer();
    for (const Batch::Entry& entry : batch.entries) onTheWay_.insert(entry.identity);
    current_ = batch.Take();
    worker_ = std::jthread([this, previous = std::move(waiting_)]() mutable { End(*current_, std::move(previous)); });
    return done;
}

BatchPipeline::Finished BatchPipeline::Drain() {
    Join();
    if (waiting_) {
        const bool removed = AnyRemovable(*waiting_);
        RemoveWaiting(ops_, *waiting_, false);
        // The removals are on the disk too before the walk leaves the folder.
        if (removed) ops_.SyncFolder(waiting_->folderFd);
        finished_.push_back(std::move(waiting_));
    }
    return Answer();
}

void BatchPipeline::End(Batch& batch, std::unique_ptr<Batch> previous) {
    const bool wholeFileSystem = SyncPass(ops_, batch.items);
    if (previous) {
        RemoveWaiting(ops_, *previous, wholeFileSystem);
        finished_.push_back(std::move(previous));
    }
    if (control_.Aborted()) {
        batch.aborted = true;
        finished_.push_back(std::move(current_));
        return;
    }
    TruncateOverwritten(ops_, batch, false);
    CloseFiles(batch);
    RenameOverwritten(ops_, batch);
    waiting_ = std::move(current_);
}

}  // namespace knr::shredding

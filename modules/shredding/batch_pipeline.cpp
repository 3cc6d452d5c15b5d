// The threads of the small-file batches and the hand-over between them and the walk.
#include "shredding/batch_pipeline.h"

#include <algorithm>
#include <utility>

namespace knr::shredding {
namespace {

bool AnyRemovable(const Batch& batch) {
    return std::any_of(batch.entries.begin(), batch.entries.end(), [](const Batch::Entry& e) { return e.removable; });
}

// Syncs each of the folders once.
void SyncFolders(FileOps& ops, std::vector<int> folders) {
    // Several batches can come from one folder; sorting and removing duplicates syncs each folder
    // once.
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (int folderFd : folders) ops.SyncFolder(folderFd);
}

}  // namespace

void BatchPipeline::Start() {
    // Runs once: one thread for each of the sync, close and name steps.
    if (!threads_.empty()) return;
    threads_.emplace_back(
        [this](std::stop_token stop) { Serve(stop, Step::Written, Step::Syncing, &BatchPipeline::SyncStep); });
    threads_.emplace_back(
        [this](std::stop_token stop) { Serve(stop, Step::Synced, Step::Closing, &BatchPipeline::CloseStep); });
    threads_.emplace_back(
        [this](std::stop_token stop) { Serve(stop, Step::Closed, Step::Naming, &BatchPipeline::NameStep); });
}

std::vector<BatchPipeline::Slot*> BatchPipeline::SlotsAt(Step step) {
    std::vector<Slot*> slots;
    // line_ is in hand-over order, so the first match is the oldest.
    for (Slot& slot : line_) {
        if (slot.step == step) slots.push_back(&slot);
    }
    return slots;
}

BatchPipeline::Slot* BatchPipeline::Oldest(Step step) {
    for (Slot& slot : line_) {
        if (slot.step == step) return &slot;
    }
    return nullptr;
}

size_t BatchPipeline::OpenBatches() const {
    return static_cast<size_t>(std::count_if(line_.begin(), line_.end(), [](const Slot& slot) {
        // The steps in which a batch's files may still be open: up to the end of its close.
        return slot.step == Step::Written || slot.step == Step::Syncing || slot.step == Step::Synced ||
               slot.step == Step::Closing;
    }));
}

bool BatchPipeline::Idle() const {
    return std::all_of(line_.begin(), line_.end(), [](const Slot& slot) {
        return slot.step == Step::Renamed || slot.step == Step::NamesSynced || slot.step == Step::Finished;
    });
}

void BatchPipeline::Serve(std::stop_token stop, Step from, Step during, Step (BatchPipeline::*step)(Batch&)) {
    std::unique_lock lock(mutex_);
    for (;;) {
        Slot* slot = nullptr;
        // Returns when a stop is requested (the jthreads request it and join when destroyed) and
        // no batch is waiting.
        if (!changed_.wait(lock, stop, [&] { return (slot = Oldest(from)) != nullptr; })) return;
        // Marking the step under the lock keeps the other threads and Drain off this slot while
        // the step runs without the lock; the slot stays in place because pushing to the back of
        // the deque does not move it, and only finished slots are popped from the front.
        slot->step = during;
        lock.unlock();
        const Step next = (this->*step)(*slot->batch);
        lock.lock();
        slot->step = next;
        changed_.notify_all();
    }
}

BatchPipeline::Step BatchPipeline::SyncStep(Batch& batch) {
    // The names given before this sync starts are on the disk once it returns 0.
    std::vector<Slot*> renamed;
    {
        std::lock_guard lock(mutex_);
        // Taken before the sync starts: a rename that ends after this point does not count as
        // covered by it.
        renamed = SlotsAt(Step::Renamed);
    }
    const bool wholeFileSystem = SyncPass(ops_, batch.items);
    // Only a sync of the whole file system puts the earlier names on the disk.
    if (wholeFileSystem) {
        std::lock_guard lock(mutex_);
        for (Slot* slot : renamed) slot->step = Step::NamesSynced;
    }
    // A stop after the last pass: the files stay (the engine reports them).
    batch.aborted = control_.Aborted();
    return batch.aborted ? Step::Finished : Step::Synced;
}

BatchPipeline::Step BatchPipeline::CloseStep(Batch& batch) {
    batch.aborted = control_.Aborted();
    if (batch.aborted) return Step::Finished;
    TruncateOverwritten(ops_, batch, false);
    CloseFiles(batch);
    return Step::Closed;
}

BatchPipeline::Step BatchPipeline::NameStep(Batch& batch) {
    RenameOverwritten(ops_, batch);
    // The files of earlier batches are removed on this thread, after the renames of this batch.
    RemoveSynced();
    // A batch with no removable file is finished at once and is never removed.
    return AnyRemovable(batch) ? Step::Renamed : Step::Finished;
}

BatchPipeline::Finished BatchPipeline::Submit(Batch& batch) {
    Start();
    // onTheWay_ is changed only on the caller's thread, here and in Answer, so it needs no lock.
    for (const Batch::Entry& entry : batch.entries) onTheWay_.insert(entry.identity);
    {
        std::unique_lock lock(mutex_);
        line_.push_back({batch.Take(), Step::Written});
        changed_.notify_all();
        // Holds the walk back until fewer than kOpenBatches batches may still hold open files.
        changed_.wait(lock, [this] { return OpenBatches() < kOpenBatches; });
    }
    return Answer();
}

void BatchPipeline::RemoveSynced() {
    std::vector<Slot*> ready;
    {
        std::lock_guard lock(mutex_);
        ready = SlotsAt(Step::NamesSynced);
    }
    // No other thread touches a batch whose names are on the disk.
    Remove(ready);
}

void BatchPipeline::Remove(const std::vector<Slot*>& slots) {
    for (Slot* slot : slots) RemoveRenamed(ops_, *slot->batch);
    std::lock_guard lock(mutex_);
    for (Slot* slot : slots) {
        removedIn_.push_back(slot->batch->folderFd);
        slot->step = Step::Finished;
    }
}

BatchPipeline::Finished BatchPipeline::Drain() {
    std::vector<Slot*> renamed;
    {
        std::unique_lock lock(mutex_);
        // Once Idle holds, no batch waits at a step that a thread would take, so the threads only
        // wait.
        changed_.wait(lock, [this] { return Idle(); });
        renamed = SlotsAt(Step::Renamed);
    }
    // The threads wait for new batches now. The names no file-system sync covered yet go to
    // the disk with their folders' syncs before the files are removed.
    RemoveSynced();
    std::vector<int> unsynced;
    for (const Slot* slot : renamed) unsynced.push_back(slot->batch->folderFd);
    SyncFolders(ops_, std::move(unsynced));
    Remove(renamed);
    // The removals are on the disk too before the walk leaves the folder.
    std::vector<int> removed;
    {
        std::lock_guard lock(mutex_);
        // Swapped out under the lock; the folders are synced after it is released.
        removed.swap(removedIn_);
    }
    SyncFolders(ops_, std::move(removed));
    return Answer();
}

BatchPipeline::Finished BatchPipeline::Answer() {
    Finished done;
    {
        std::lock_guard lock(mutex_);
        // Only from the front, so batches come back in hand-over order; a finished batch behind an
        // unfinished one waits for it.
        while (!line_.empty() && line_.front().step == Step::Finished) {
            done.push_back(std::move(line_.front().batch));
            line_.pop_front();
        }
    }
    for (const std::unique_ptr<Batch>& batch : done) {
        // Once answered, their files are no longer passed over by the walk.
        for (const Batch::Entry& entry : batch->entries) onTheWay_.erase(entry.identity);
    }
    return done;
}

}  // namespace knr::shredding

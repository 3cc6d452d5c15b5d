// The end of small-file batches on threads of their own, so that the walk writes the next
// batch while earlier ones go to the disk and lose their names.
//
// A batch is handed over (Submit) with its last pass written but not yet synced, and goes
// through three steps, each on its own thread, so that one batch is synced while the one
// before it is closed and the one before that renamed:
//  - sync: the file system is synced (SyncPass): the batch's last pass is on the disk;
//  - close: unless a stop arrived, its files are truncated and closed;
//  - names: its files get random names, and the files of earlier batches are removed once a
//    file-system sync that started after their renames returned 0.
// Every file's last pass is thus on the disk before its rename, and its new name before its
// removal. Drain waits for the threads and ends what is left: the renamed batches whose
// names no sync covered yet get a folder sync first, and the folders of all removals a sync
// afterwards, so that everything is on the disk when the walk leaves a folder.
//
// The batches come back from Submit and Drain in the order they were handed over; the
// engine reports them on its own thread. Each thread touches only the batch in its own step
// (the step changes under the lock) and reads the abort flag. At most three batches hold
// open files at once: the one the walk fills, one being synced, one being closed.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "shredding/file_ops.h"
#include "shredding/run_control.h"
#include "shredding/small_batch.h"

namespace knr::shredding {

class BatchPipeline {
public:
    BatchPipeline(FileOps& ops, RunControl& control) : ops_(ops), control_(control) {}
    BatchPipeline(const BatchPipeline&) = delete;
    BatchPipeline& operator=(const BatchPipeline&) = delete;
    ~BatchPipeline() = default;

    using Finished = std::vector<std::unique_ptr<Batch>>;

    // Takes batch's files (Batch::Take) and starts their end; answers the batches that
    // finished meanwhile (removed, or stopped), oldest first.
    Finished Submit(Batch& batch);
    // Waits for the threads and ends every batch on its way; answers them, oldest first.
    Finished Drain();
    // Whether a batch is on its way (handed over and not yet answered).
    bool Busy() const { return !line_.empty(); }
    // Whether the file is in a batch on its way: the walk may meet it again under its random
    // name before its removal, and passes it over.
    bool Carries(const LinkCensus::Key& identity) const { return onTheWay_.count(identity) != 0; }

private:
    // Where a batch is: written (its last pass not yet synced), being synced, synced, being
    // closed, closed, being renamed, renamed (names not yet known to be on the disk), names on
    // the disk, finished.
    enum class Step { Written, Syncing, Synced, Closing, Closed, Naming, Renamed, NamesSynced, Finished };
    struct Slot {
        std::unique_ptr<Batch> batch;
        Step step = Step::Written;
    };

    void Start();
    // One thread's loop: takes the oldest batch at step from, marks it during, runs step on
    // it and moves it to the step that answers; until stop.
    void Serve(std::stop_token stop, Step from, Step during, Step (BatchPipeline::*step)(Batch&));
    Step SyncStep(Batch& batch);
    Step CloseStep(Batch& batch);
    Step NameStep(Batch& batch);
    // The oldest slot at step, or nullptr; all slots at step, oldest first (under the lock).
    Slot* Oldest(Step step);
    std::vector<Slot*> SlotsAt(Step step);
    size_t OpenBatches() const;
    // Whether every batch is renamed or finished: the threads wait (under the lock).
    bool Idle() const;
    // Removes the files of the batches whose names are on the disk.
    void RemoveSynced();
    // Removes the renamed files of slots and marks them finished.
    void Remove(const std::vector<Slot*>& slots);
    // Takes the finished slots off the front of the line; their files are no longer on the way.
    Finished Answer();

    FileOps& ops_;
    RunControl& control_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    // The batches on their way, oldest first (slots never move: a deque keeps them in place).
    std::deque<Slot> line_;
    std::vector<std::jthread> threads_;
    // The folders files were removed from since the last Drain, which syncs them (under the lock).
    std::vector<int> removedIn_;
    // The files of the batches handed over and not yet answered (used by this thread only).
    std::set<LinkCensus::Key> onTheWay_;
};

}  // namespace knr::shredding

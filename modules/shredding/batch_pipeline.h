// The end of small-file batches on a second thread, so that the walk writes the next batch
// while this one's last pass goes to the disk.
//
// A batch is handed over (Submit) with its last pass written but not yet synced. The worker
// syncs the file system (SyncPass), then, unless a stop arrived, truncates and closes the
// batch's files and gives them random names. That sync also put on the disk the names the
// worker gave the batch before; so at the next Submit, once the worker is done and has been
// given the new batch, the walk's thread removes the files of the batch before the one just
// finished (with a folder sync first where that sync did not cover the whole file system).
// Every file's last pass is thus on the disk before its rename, and its new name before its
// removal. Drain ends what is left: the last renamed batch gets a folder sync, its removal
// and another folder sync, so that everything is on the disk when the walk leaves a folder.
//
// The batches come back from Submit and Drain in the order they were handed over; the
// engine reports them on its own thread. The worker touches only the batch it was given and
// reads the abort flag.
#pragma once

#include <memory>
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
    ~BatchPipeline() { Join(); }

    using Finished = std::vector<std::unique_ptr<Batch>>;

    // Takes batch's files (Batch::Take) and starts their end; answers the batches that
    // finished meanwhile (removed, or stopped), oldest first.
    Finished Submit(Batch& batch);
    // Waits for the worker and ends every batch on its way; answers them, oldest first.
    Finished Drain();
    // Whether a batch is on its way (handed over and not yet answered).
    bool Busy() const { return current_ != nullptr || renamed_ != nullptr; }
    // Whether the file is in a batch on its way: the walk may meet it again under its random
    // name before its removal, and passes it over.
    bool Carries(const LinkCensus::Key& identity) const { return onTheWay_.count(identity) != 0; }

private:
    void Join();
    // The worker's steps for the current batch.
    void End();
    // After the worker: previous, renamed before its sync, is removed into done; ended, the
    // batch it just ended, waits for the next sync (or goes to done when it stopped).
    void Collect(std::unique_ptr<Batch> previous, bool synced, std::unique_ptr<Batch> ended, Finished& done);
    // Answers done; their files are no longer on the way.
    Finished Answer(Finished done);

    FileOps& ops_;
    RunControl& control_;
    std::jthread worker_;
    // The batch handed to the worker, and whether its sync covered the whole file system
    // (both written by the worker, read here after Join).
    std::unique_ptr<Batch> current_;
    bool synced_ = false;
    // The batch whose files carry random names not yet known to be on the disk.
    std::unique_ptr<Batch> renamed_;
    // The folders files were removed from since the last Drain, which syncs them.
    std::vector<int> removedIn_;
    // The files of the batches handed over and not yet answered (used by this thread only).
    std::set<LinkCensus::Key> onTheWay_;
};

}  // namespace knr::shredding

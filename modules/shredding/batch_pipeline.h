// The end of small-file batches on a second thread, so that the walk writes the next batch
// while this one's last pass goes to the disk.
//
// A batch is handed over with its last pass written but not yet synced. The worker then:
//  1. syncs the file system (SyncPass): the batch's last pass is on the disk, and so are the
//     random names the batch before it was given;
//  2. removes the files of the batch before it (their names were synced in step 1, or, when
//     that sync did not cover the whole file system, by a folder sync first);
//  3. unless a stop arrived, truncates and closes the batch's files and gives them random
//     names; the batch then waits for the next step 1 (or for Drain) to be removed.
// So every file's last pass is on the disk before its rename, and its new name before its
// removal. Drain ends the waiting batch with a folder sync, the removal and another folder
// sync, so that everything is on the disk when the walk leaves a folder.
//
// The batches come back from Submit and Drain in the order they were handed over; the
// engine reports them on its own thread. The worker reads the abort flag only.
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
    // Waits for the worker and ends the waiting batch; answers every batch not yet answered.
    Finished Drain();
    // Whether a batch is on its way (handed over and not yet answered).
    bool Busy() const { return worker_.joinable() || waiting_ != nullptr || !finished_.empty(); }
    // Whether the file is in a batch on its way: the walk may meet it again under its random
    // name before its removal, and passes it over.
    bool Carries(const LinkCensus::Key& identity) const { return onTheWay_.count(identity) != 0; }

private:
    void Join();
    // Answers the finished batches; their files are no longer on the way.
    Finished Answer();
    // The worker's steps for one batch (see the top of this file).
    void End(Batch& batch, std::unique_ptr<Batch> previous);

    FileOps& ops_;
    RunControl& control_;
    std::jthread worker_;
    // The batch the worker is on, and the one whose renamed files wait for removal.
    std::unique_ptr<Batch> current_;
    std::unique_ptr<Batch> waiting_;
    // Finished by the worker, not yet answered.
    Finished finished_;
    // The files of the batches handed over and not yet answered (used by this thread only).
    std::set<LinkCensus::Key> onTheWay_;
};

}  // namespace knr::shredding

// A batch of small files of one folder, overwritten together, and the steps that end each
// of them once its last pass is on the disk: truncation, random names, removal. The steps
// only touch the batch and the file operations, so they may run on a thread of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shredding/allocation.h"
#include "shredding/file_ops.h"
#include "shredding/link_census.h"
#include "shredding/pass_runner.h"
#include "shredding/unique_fd.h"

namespace knr::shredding {

struct Batch {
    int folderFd = -1;
    std::string folderPath;
    struct Entry {
        UniqueFd fd;
        std::string name;
        std::string path;
        uint64_t size = 0;
        LinkCensus::Key identity;
        Footprint footprint;
        // The file has other names, all among the job's targets (or "/force" was given).
        std::optional<LinkCensus::Key> linked;
        // Renamed away and waiting for its removal.
        bool removable = false;
    };
    std::vector<Entry> entries;
    std::vector<OverwriteItem> items;
    uint64_t bytes = 0;
    // A stop arrived after the batch's last pass: its files stay (the engine reports them).
    bool aborted = false;

    bool Holds(const LinkCensus::Key& identity) const;
    bool Linked() const;
    // Empties the batch for the next files of its folder.
    void Clear();
    // A batch of the same folder with this one's files; this one is empty afterwards.
    std::unique_ptr<Batch> Take();
};

// Batches holding open files at once: the one the walk fills, one being synced, one being
// closed (the pipeline waits for a slot; the batches' size is shared out among them).
inline constexpr size_t kOpenBatches = 3;

// How many files a batch may hold: kOpenBatches of them within the process's limit of open
// files.
size_t BatchFileCount();
// The open files the batches would use at most: kOpenBatches of the largest, and the rest of
// the process.
size_t BatchDescriptorsWanted();

// Truncates each overwritten file (to 0, or with "/leave" back to its size); a file whose
// overwrite failed gets its size back and loses the blocks the attempt gave it.
void TruncateOverwritten(FileOps& ops, Batch& batch, bool leave);

// Closes the files of the batch: some file systems keep an open, removed file under a
// hidden name of their own, so this comes before the names go.
void CloseFiles(Batch& batch);

// Gives every overwritten file short random names; the removable ones are renamed.
void RenameOverwritten(FileOps& ops, Batch& batch);

// Removes the renamed files. Their new names must be on the disk before this.
void RemoveRenamed(FileOps& ops, Batch& batch);

// Renames name in folderFd through ever shorter random names; name follows the renames. A
// taken name is retried with a new one, every fourth try a character longer. Answers 0 or
// an errno value (the entry then keeps the name it has).
int RenameAway(FileOps& ops, int folderFd, std::string& name);

}  // namespace knr::shredding

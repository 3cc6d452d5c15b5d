// The shredding engine behind the exports: resolves a target (file, folder, "folder/*",
// pattern, or the old files below a folder), refuses what must never be touched, counts
// what it will go through, then overwrites the blocks each file has, renames and removes
// entry by entry, small files in batches, reporting through the two callbacks. One Engine
// serves one export call; a job open on the thread tells it the caller's other targets.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shredding/batch_pipeline.h"
#include "shredding/entry_checks.h"
#include "shredding/file_ops.h"
#include "knr/abi/shredding.h"
#include "shredding/link_census.h"
#include "shredding/open_file_allowance.h"
#include "shredding/pass_runner.h"
#include "shredding/run_control.h"
#include "shredding/small_batch.h"
#include "overwrite/methods.h"

namespace knr::shredding {

struct EngineOptions {
    int32_t method = 0;
    int32_t flags = 0;
    void* target = nullptr;
    volatile uint8_t* abortFlag = nullptr;
    KNRShredProgressCallback progress = nullptr;
    KNRShredResultCallback result = nullptr;
};

class Engine {
public:
    // Files up to this size are overwritten together in batches.
    static constexpr uint64_t kBatchFileLimit = 1u << 20;
    static constexpr uint64_t kBatchBytes = 128u << 20;
    // The first batch holds this many files at most, each next one twice as many up to the
    // limit (BatchFileCount) and half the entries still to come: the pipeline gets its first
    // batch early, later ones need fewer syncs, the last ones end soon.
    static constexpr size_t kFirstBatchFiles = 256;

    Engine(const EngineOptions& options, FileOps& ops);

    // Shreds a file, a folder, "folder/*" or a pattern in the last component.
    int32_t ShredTarget(const std::string& path);
    // Shreds the entries below folder modified before the local midnight that starts date
    // ("YYYY-MM-DD"); folders stay.
    int32_t ShredOlderThan(const std::string& folder, const std::string& date);

    // The pause event of this call (tests hold it to pause a running job).
    RunControl& Control() { return control_; }

private:
    struct Selection;
    struct Located;

    int32_t Run(const std::string& path, const Selection& selection);
    int32_t Prepare(const std::string& path, const Selection& selection, Located& where, Selection& effective);
    int32_t Locate(const std::string& path, bool pattern, Located& where);
    void RecordName(const EntryInfo& folderInfo, const std::string& path, const char* name, const EntryInfo& info);
    void TakeJobCensus();
    int32_t CheckNames(const EntryInfo& now, bool& overwrite, std::optional<LinkCensus::Key>& linked);
    void WalkTop(Located& where, const Selection& selection);
    bool WalkFolder(int folderFd, const EntryInfo& folderInfo, const std::string& folderPath,
                    const Selection& selection, bool top);
    bool VisitEntry(int folderFd, const EntryInfo& folderInfo, const std::string& folderPath, const char* name,
                    unsigned char type, const Selection& selection, bool top, Batch& batch);
    bool HandleFile(int folderFd, const std::string& folderPath, const char* name, const EntryInfo& info, Batch& batch);
    void ShredFolderTree(int parentFd, const EntryInfo& parentInfo, const std::string& parentPath, const char* name,
                         const EntryInfo& info, const Selection& selection);
    void RemoveLink(int folderFd, const std::string& path, const char* name);
    void FlushBatch(Batch& batch);
    void EndInPlace(Batch& batch);
    void ReportBatch(Batch& batch);
    void Settle();
    void ProgressOfBlock(const OverwriteItem& item, uint64_t bytes);
    // A finished entry (after what is on its way), and the same without waiting for that.
    void ReportDone(const std::string& path, int32_t result, int32_t systemError, const OverwriteItem* item);
    void Emit(const std::string& path, int32_t result, int32_t systemError, const OverwriteItem* item);
    void Report(const std::string& path, int32_t result, int32_t systemError);
    void Note(int32_t result);

    // First: the batches' size below depends on it, and it ends after everything else.
    OpenFileAllowance allowance_{BatchDescriptorsWanted()};
    EngineOptions options_;
    FileOps& ops_;
    RunControl control_;
    overwrite::PassPlan plan_;
    std::optional<PassRunner> runner_;
    BatchPipeline pipeline_{ops_, control_};
    // The names of multiply linked files: the job's census, or this call's own.
    std::shared_ptr<LinkCensus> job_;
    LinkCensus ownCensus_{{}};
    LinkCensus* census_ = nullptr;
    // Recording names into census_ while counting.
    bool recording_ = false;
    // Counting entries by the type their folder tells (see Run).
    bool countByType_ = false;
    std::string currentPath_;
    // Files a batch may hold (BatchFileCount), and the next batch (see kFirstBatchFiles).
    size_t batchFiles_ = 0;
    size_t batchLimit_ = 0;
    // The entries handed to batches so far.
    size_t batched_ = 0;
    bool counting_ = false;
    bool aborted_ = false;
    bool matched_ = false;
    int32_t total_ = 0;
    int32_t finished_ = 0;
    int32_t firstFailure_ = kKnrShredOk;
    int32_t failures_ = 0;
    int32_t lastPercent_ = -1;
};

// The local midnight that starts "YYYY-MM-DD"; none for a malformed date.
std::optional<time_t> LocalMidnight(const std::string& date);

}  // namespace knr::shredding

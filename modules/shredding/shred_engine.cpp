// The walk over a target, the batches of small files, the removal of names, the reports.
//
// The path of one file, from the export to unlink:
//  1. KNRShredFile (exports.cpp) builds an Engine; Run plans the method's passes (overwrite
//     library), resolves the target's folder (Locate: the protected roots are refused) and
//     walks the target twice: once to count and to take the census of names, once to work.
//     The count reads only folders where the folder's entry types tell it enough; the work
//     takes each folder's entries by inode number (inode_order.h).
//  2. HandleFile: a link is removed as a link, a device, FIFO or socket is reported and left;
//     a regular file is opened without following links after the checks of entry_checks
//     (write protection, a lease that shows another holder, still the same inode).
//  3. CheckNames: a file with other names outside the job's targets is left (22) unless
//     forced; one already overwritten under another name only loses this name.
//  4. PlanOverwrite (allocation.cpp): the allocated ranges up to the size rounded to the
//     block; holes stay holes, blocks shared with other files are left to them.
//  5. PassRunner::Run: every pass over those ranges in 3 MiB blocks, a batch's files in the
//     order of their places on the device, then fdatasync (one file) or syncfs (a batch of
//     small files); the last pass is read back where the method verifies.
//  6. FlushBatch: a batch of several small files goes to the BatchPipeline: one thread syncs
//     its last pass, a second truncates and closes its files while the next batch is synced,
//     a third renames them and removes them once a later sync put their names on the disk
//     (batch_pipeline.h). A single file, a kept one ("/leave"), a verified method or
//     a batch with multiply linked files ends here: truncate, close, rename through ever
//     shorter random names, sync the folder, unlink, sync the folder again.
//  7. The result callback gets one code per file (shared blocks and copy-on-write file
//     systems say so), in walk order: whatever is on its way in the pipeline is reported
//     (Settle) before anything that comes after it, and before the walk leaves a folder.
#include "shredding/shred_engine.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shredding/allocation.h"
#include "shredding/inode_order.h"
#include "overwrite/random.h"
#include "platform/folder_guard.h"
#include "platform/paths.h"
#include "shredding/unique_fd.h"

namespace knr::shredding {

struct Engine::Selection {
    enum class Mode { All, Pattern, OlderThan };
    Mode mode = Mode::All;
    std::string pattern;
    time_t cutoff = 0;
    // Folders are kept (by date, or with "/leave").
    bool keepFolders = false;
};

struct Engine::Located {
    UniqueFd parentFd;
    EntryInfo parentInfo;
    std::string parentPath;
    std::string name;
    EntryInfo info;
    bool pattern = false;
};

namespace {

std::string Join(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool HasWildcard(const std::string& component) { return component.find_first_of("*?") != std::string::npos; }

// Whether a file system is mounted anywhere below folder.
bool MountBelow(const std::string& folder) {
    const std::string real = platform::RealPath(folder);
    if (real.empty()) return true;
    const std::string prefix = real == "/" ? real : real + "/";
    for (const platform::FolderLandmarks::Mount& mount : platform::FolderLandmarks::Current().mountPoints) {
        if (mount.path.size() > prefix.size() && mount.path.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

}  // namespace

std::optional<time_t> LocalMidnight(const std::string& date) {
    int year = 0, month = 0, day = 0, used = 0;
    if (std::sscanf(date.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &used) != 3 ||
        static_cast<size_t>(used) != date.size() || month < 1 || month > 12 || day < 1 || day > 31) {
        return std::nullopt;
    }
    struct tm when {};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_isdst = -1;
    const time_t midnight = ::mktime(&when);
    if (midnight == static_cast<time_t>(-1) || when.tm_mday != day) return std::nullopt;
    return midnight;
}

Engine::Engine(const EngineOptions& options, FileOps& ops)
    : options_(options), ops_(ops), control_(options.abortFlag), job_(CurrentJob()), batchFiles_(BatchFileCount()),
      batchLimit_(std::min(kFirstBatchFiles, batchFiles_)) {
    census_ = job_ ? job_.get() : &ownCensus_;
}

int32_t Engine::ShredTarget(const std::string& path) {
    Selection selection;
    selection.keepFolders = (options_.flags & kKnrShredLeave) != 0;
    return Run(path, selection);
}

int32_t Engine::ShredOlderThan(const std::string& folder, const std::string& date) {
    const std::optional<time_t> midnight = LocalMidnight(date);
    if (!midnight) {
        Report(folder, kKnrShredBadArgument, EINVAL);
        return kKnrShredBadArgument;
    }
    Selection selection;
    selection.mode = Selection::Mode::OlderThan;
    selection.cutoff = *midnight;
    selection.keepFolders = true;
    return Run(folder, selection);
}

int32_t Engine::Run(const std::string& path, const Selection& selection) {
    std::optional<overwrite::PassPlan> plan = overwrite::PlanPasses(options_.method, overwrite::RandomByte);
    if (!plan) {
        Report(path, kKnrShredBadMethod, EINVAL);
        return kKnrShredBadMethod;
    }
    plan_ = std::move(*plan);
    currentPath_ = path;
    Located where;
    Selection effective;
    const int32_t located = Prepare(path, selection, where, effective);
    if (located != kKnrShredOk) {
        Report(path, located, located == kKnrShredNotFound ? ENOENT : 0);
        return located;
    }
    counting_ = true;
    // Without a job, the names this walk meets are all the census there is.
    recording_ = census_ == &ownCensus_;
    // Entries are counted by their type in the folder, unless the count needs more of them
    // (their links, their dates) or a mount below the walk could hold a file of another
    // file system, which is not counted.
    const std::string walked = where.pattern ? (where.parentPath.empty() ? "." : where.parentPath)
                                             : Join(where.parentPath, where.name.c_str());
    countByType_ = !recording_ && effective.mode != Selection::Mode::OlderThan && !MountBelow(walked);
    WalkTop(where, effective);
    recording_ = false;
    if (census_ == &ownCensus_) ownCensus_.MarkBuilt();
    if (where.pattern && !matched_) {
        Report(path, kKnrShredNotFound, ENOENT);
        return kKnrShredNotFound;
    }
    if (options_.progress != nullptr) {
        options_.progress(options_.target, 0, 0, total_, 0, 0, 0, control_.PauseEventAddress(), 0, 0, 0, 0,
                          overwrite::PassCount(options_.method), 0, 0);
    }
    counting_ = false;
    runner_.emplace(ops_, control_);
    WalkTop(where, effective);
    Settle();
    return aborted_ ? kKnrShredAborted : firstFailure_;
}

// Reads path as a target (a pattern in its last component, or a plain path) and locates it.
int32_t Engine::Prepare(const std::string& path, const Selection& selection, Located& where, Selection& effective) {
    const std::string trimmed = platform::WithoutTrailingSlashes(path);
    const size_t slash = trimmed.rfind('/');
    where.pattern = selection.mode != Selection::Mode::OlderThan &&
                    HasWildcard(slash == std::string::npos ? trimmed : trimmed.substr(slash + 1));
    const int32_t located = Locate(trimmed, where.pattern, where);
    effective = selection;
    if (where.pattern) {
        effective.mode = Selection::Mode::Pattern;
        effective.pattern = where.name;
    }
    return located;
}

// Walks every target of the job (and this call's own, should the caller have left it out)
// the way the shredding walk does, recording the names of multiply linked files.
void Engine::TakeJobCensus() {
    std::vector<std::string> targets = job_->Targets();
    if (std::find(targets.begin(), targets.end(), currentPath_) == targets.end()) targets.push_back(currentPath_);
    for (const std::string& target : targets) {
        Engine walker(EngineOptions{}, ops_);
        walker.census_ = job_.get();
        Located where;
        Selection effective;
        if (walker.Prepare(target, Selection{}, where, effective) != kKnrShredOk) continue;
        walker.counting_ = true;
        walker.recording_ = true;
        walker.WalkTop(where, effective);
    }
    job_->MarkBuilt();
}

void Engine::RecordName(const EntryInfo& folderInfo, const std::string& path, const char* name, const EntryInfo& info) {
    if (info.kind != EntryKind::RegularFile || info.links <= 1) return;
    census_->Record({static_cast<uint64_t>(info.device), info.inode},
                    {static_cast<uint64_t>(folderInfo.device), folderInfo.inode, name, path});
}

// A file with more than one name is overwritten only when every name lies among the job's
// targets (or with "/force"), and then once: overwrite tells whether its content still needs
// the passes. Answers kKnrShredOk or kKnrShredHardLinked.
int32_t Engine::CheckNames(const EntryInfo& now, bool& overwrite, std::optional<LinkCensus::Key>& linked) {
    overwrite = true;
    if (now.links <= 1) return kKnrShredOk;
    const LinkCensus::Key key{static_cast<uint64_t>(now.device), now.inode};
    if (!census_->Built()) TakeJobCensus();
    const bool inside = census_->NamesNow(key) >= now.links;
    if (!inside && (options_.flags & kKnrShredForce) == 0) return kKnrShredHardLinked;
    linked = key;
    overwrite = !census_->Overwritten(key);
    return kKnrShredOk;
}

// Opens the folder that holds the target (or the pattern's folder) and refuses the roots
// and kernel file systems.
int32_t Engine::Locate(const std::string& path, bool pattern, Located& where) {
    if (path.empty()) return kKnrShredBadArgument;
    std::string full = path;
    size_t slash = full.rfind('/');
    std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
    if (!pattern && (full == "/" || name == "." || name == "..")) {
        full = platform::RealPath(full);
        if (full.empty()) return kKnrShredNotFound;
        if (full == "/") return kKnrShredProtectedRoot;
        slash = full.rfind('/');
        name = full.substr(slash + 1);
    }
    const std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : full.substr(0, slash));
    where.parentPath = slash == std::string::npos ? "" : parent;
    where.name = name;
    where.parentFd.Reset(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!where.parentFd.Valid()) return errno == ENOENT || errno == ENOTDIR ? kKnrShredNotFound : kKnrShredAccessDenied;
    if (StatEntry(where.parentFd.Get(), "", where.parentInfo) != 0) return kKnrShredAccessDenied;
    const std::string realParent = platform::RealPath(parent);
    if (OnKernelFileSystem(where.parentFd.Get())) return kKnrShredProtectedRoot;
    if (pattern) return IsProtectedRoot(realParent) ? kKnrShredProtectedRoot : kKnrShredOk;
    if (IsProtectedRoot(realParent == "/" ? "/" + name : realParent + "/" + name)) return kKnrShredProtectedRoot;
    const int error = StatEntry(where.parentFd.Get(), name.c_str(), where.info);
    if (error != 0) return error == ENOENT || error == ENOTDIR ? kKnrShredNotFound : kKnrShredAccessDenied;
    if (where.info.kind == EntryKind::Folder) {
        UniqueFd folder(::openat(where.parentFd.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder.Valid() && OnKernelFileSystem(folder.Get())) return kKnrShredProtectedRoot;
    }
    return kKnrShredOk;
}

void Engine::WalkTop(Located& where, const Selection& selection) {
    if (where.pattern) {
        WalkFolder(where.parentFd.Get(), where.parentInfo, where.parentPath, selection, true);
        return;
    }
    if (where.info.kind == EntryKind::Folder) {
        ShredFolderTree(where.parentFd.Get(), where.parentInfo, where.parentPath, where.name.c_str(), where.info,
                        selection);
        return;
    }
    if (selection.mode == Selection::Mode::OlderThan && where.info.modified >= selection.cutoff) return;
    if (counting_) {
        if (recording_) {
            RecordName(where.parentInfo, Join(where.parentPath, where.name.c_str()), where.name.c_str(), where.info);
        }
        ++total_;
        return;
    }
    Batch batch;
    batch.folderFd = where.parentFd.Get();
    batch.folderPath = where.parentPath;
    HandleFile(where.parentFd.Get(), where.parentPath, where.name.c_str(), where.info, batch);
    FlushBatch(batch);
}

// Goes through one folder; answers false once the job is aborted.
bool Engine::WalkFolder(int folderFd, const EntryInfo& folderInfo, const std::string& folderPath,
                        const Selection& selection, bool top) {
    DirStream dir(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.Valid()) {
        if (!counting_) Report(folderPath, kKnrShredAccessDenied, errno);
        return true;
    }
    Batch batch;
    batch.folderFd = folderFd;
    batch.folderPath = folderPath;
    // A count takes the folder's own order; a shred goes by inode (inode_order.h).
    InodeOrder entries(dir, !counting_);
    InodeOrder::Entry entry;
    bool going = true;
    while (going && entries.Next(entry)) {
        going = VisitEntry(folderFd, folderInfo, folderPath, entry.name, entry.type, selection, top, batch);
    }
    FlushBatch(batch);
    // The folder's files are all removed (or reported) before the walk leaves it.
    Settle();
    return !aborted_;
}

bool Engine::VisitEntry(int folderFd, const EntryInfo& folderInfo, const std::string& folderPath, const char* name,
                        unsigned char type, const Selection& selection, bool top, Batch& batch) {
    if (!counting_ && control_.Aborted()) {
        FlushBatch(batch);
        aborted_ = true;
        return false;
    }
    if (top && selection.mode == Selection::Mode::Pattern) {
        if (::fnmatch(selection.pattern.c_str(), name, 0) != 0) return true;
        matched_ = true;
    }
    // The count takes the folder's own word for what an entry is: only folders need a look.
    if (counting_ && countByType_ && type != DT_UNKNOWN && type != DT_DIR) {
        ++total_;
        return true;
    }
    const std::string path = Join(folderPath, name);
    EntryInfo info;
    const int error = StatEntry(folderFd, name, info);
    if (error != 0) {
        if (error == ENOENT) return true;
        if (counting_) {
            ++total_;
        } else {
            ReportDone(path, kKnrShredAccessDenied, error, nullptr);
        }
        return !aborted_;
    }
    if (OnOtherMount(folderInfo, info)) {
        if (!counting_) Report(path, kKnrShredOtherFileSystem, EXDEV);
        return true;
    }
    // A file of this walk already renamed away and waiting for its removal.
    if (!counting_ && pipeline_.Carries({static_cast<uint64_t>(info.device), info.inode})) return true;
    if (info.kind == EntryKind::Folder) {
        if (!counting_) FlushBatch(batch);
        Selection inner = selection;
        if (inner.mode == Selection::Mode::Pattern) inner.mode = Selection::Mode::All;
        ShredFolderTree(folderFd, folderInfo, folderPath, name, info, inner);
        return !aborted_;
    }
    if (selection.mode == Selection::Mode::OlderThan && info.modified >= selection.cutoff) return true;
    if (counting_) {
        if (recording_) RecordName(folderInfo, path, name, info);
        ++total_;
        return true;
    }
    return HandleFile(folderFd, folderPath, name, info, batch);
}

bool Engine::HandleFile(int folderFd, const std::string& folderPath, const char* name, const EntryInfo& info,
                        Batch& batch) {
    const std::string path = Join(folderPath, name);
    const bool leave = (options_.flags & kKnrShredLeave) != 0;
    switch (info.kind) {
        case EntryKind::Link:
            if (leave) {
                ReportDone(path, kKnrShredOk, 0, nullptr);
            } else {
                RemoveLink(folderFd, path, name);
            }
            return !aborted_;
        case EntryKind::Special:
            ReportDone(path, kKnrShredSpecialFile, 0, nullptr);
            return true;
        case EntryKind::Folder:
            return true;
        case EntryKind::RegularFile:
            break;
    }
    const LinkCensus::Key identity{static_cast<uint64_t>(info.device), info.inode};
    // Another name of this file waiting in the batch, or on its way, is finished first: its
    // open descriptor would make this one look in use, and this one may need no passes once
    // it is done.
    if (info.links > 1) {
        if (batch.Holds(identity)) FlushBatch(batch);
        Settle();
    }
    OpenedFile opened = OpenForOverwrite(folderFd, name, info, (options_.flags & kKnrShredForce) != 0);
    if (opened.result != kKnrShredOk) {
        ReportDone(path, opened.result, opened.systemError, nullptr);
        return true;
    }
    const EntryInfo& now = opened.info;
    Batch::Entry entry{std::move(opened.fd), name, path, now.size, identity, {}, std::nullopt};
    bool overwrite = true;
    if (const int32_t names = CheckNames(now, overwrite, entry.linked); names != kKnrShredOk) {
        ReportDone(path, names, 0, nullptr);
        return true;
    }
    OverwriteItem item;
    item.fd = entry.fd.Get();
    entry.footprint = PlanOverwrite(ops_, item.fd, now.size, now.blockSize, item);
    if (!overwrite) {
        // This job overwrote the file under another of its names: this name is only removed.
        item.ranges.clear();
        item.length = 0;
    }
    const bool alone = item.length > kBatchFileLimit;
    if (alone) FlushBatch(batch);
    batch.entries.push_back(std::move(entry));
    batch.items.push_back(std::move(item));
    batch.bytes += batch.items.back().length;
    if (alone || batch.entries.size() >= batchLimit_ || batch.bytes >= kBatchBytes) FlushBatch(batch);
    return !aborted_;
}

void Engine::ShredFolderTree(int parentFd, const EntryInfo& parentInfo, const std::string& parentPath, const char* name,
                             const EntryInfo& info, const Selection& selection) {
    (void)parentInfo;
    const std::string path = Join(parentPath, name);
    UniqueFd folder(::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    EntryInfo opened;
    if (!folder.Valid() || StatEntry(folder.Get(), "", opened) != 0 || opened.device != info.device) {
        if (!counting_) Report(path, kKnrShredAccessDenied, errno);
        return;
    }
    const int32_t failuresBefore = failures_;
    WalkFolder(folder.Get(), info, path, selection, false);
    if (counting_ || aborted_ || selection.keepFolders) return;
    {
        DirStream check(::openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!check.Valid() || check.Next() != nullptr) {
            // Entries that were not shredded stay, and so does their folder, under its name.
            if (failures_ == failuresBefore) Report(path, kKnrShredFolderNotEmpty, ENOTEMPTY);
            return;
        }
    }
    folder.Reset();
    std::string current = name;
    const int renameError = RenameAway(ops_, parentFd, current);
    const int rc = ops_.Remove(parentFd, current.c_str(), true);
    ops_.SyncFolder(parentFd);
    if (rc != 0) {
        Report(path, kKnrShredRemoveFailed, -rc);
    } else if (renameError != 0) {
        Report(path, kKnrShredRenameFailed, renameError);
    }
}

void Engine::RemoveLink(int folderFd, const std::string& path, const char* name) {
    std::string current = name;
    const int renameError = RenameAway(ops_, folderFd, current);
    const int rc = ops_.Remove(folderFd, current.c_str(), false);
    ops_.SyncFolder(folderFd);
    if (rc != 0) {
        ReportDone(path, kKnrShredRemoveFailed, -rc, nullptr);
    } else {
        ReportDone(path, renameError == 0 ? kKnrShredOk : kKnrShredRenameFailed, renameError, nullptr);
    }
}

// Overwrites the batch, then (unless kept) truncates, renames and removes its files: here,
// or for a batch of several files on the pipeline's threads while the walk goes on.
void Engine::FlushBatch(Batch& batch) {
    if (batch.entries.empty()) return;
    lastPercent_ = -1;
    batched_ += batch.entries.size();
    // Batches grow while many entries remain and shrink towards the end of the job, so the
    // last batches, which nothing overlaps, are short.
    const size_t remaining = total_ > 0 && static_cast<size_t>(total_) > batched_ ? total_ - batched_ : 0;
    batchLimit_ = std::min({batchFiles_, batchLimit_ * 2, std::max(kFirstBatchFiles, remaining / 2)});
    const bool pipelined = batch.items.size() > 1 && !plan_.verify &&
                           (options_.flags & kKnrShredLeave) == 0 && !batch.Linked();
    // Whatever is on its way is reported before anything of this batch.
    if (!pipelined) Settle();
    const bool single = batch.items.size() == 1;
    const PassRunner::BlockProgress progress = [this](const OverwriteItem& item, uint64_t bytes) {
        ProgressOfBlock(item, bytes);
    };
    const bool completed =
        runner_->Run(plan_, batch.items, single ? progress : PassRunner::BlockProgress{},
                     pipelined ? PassRunner::LastSync::ByCaller : PassRunner::LastSync::Here) &&
        !control_.Aborted();
    if (!completed) {
        Settle();
        batch.aborted = true;
        ReportBatch(batch);
    } else if (pipelined) {
        for (const std::unique_ptr<Batch>& finished : pipeline_.Submit(batch)) ReportBatch(*finished);
    } else {
        EndInPlace(batch);
        ReportBatch(batch);
    }
    batch.Clear();
}

// The end of a batch on this thread: truncation, with "/leave" a sync of it, else the names
// (renamed, the folder synced, removed, the folder synced again).
void Engine::EndInPlace(Batch& batch) {
    const bool leave = (options_.flags & kKnrShredLeave) != 0;
    for (size_t i = 0; i < batch.entries.size(); ++i) {
        if (batch.items[i].result == kKnrShredOk && batch.entries[i].linked) {
            census_->MarkOverwritten(*batch.entries[i].linked);
        }
    }
    TruncateOverwritten(ops_, batch, leave);
    if (leave) SyncItems(ops_, batch.items);
    CloseFiles(batch);
    if (leave) return;
    RenameOverwritten(ops_, batch);
    ops_.SyncFolder(batch.folderFd);
    RemoveRenamed(ops_, batch);
    ops_.SyncFolder(batch.folderFd);
}

// Reports every file of a finished batch in walk order. A stopped batch keeps its files: a
// file the run never wrote to is untouched (not started), the others are aborted.
void Engine::ReportBatch(Batch& batch) {
    if (batch.aborted) {
        aborted_ = true;
        for (size_t i = 0; i < batch.entries.size(); ++i) {
            OverwriteItem& item = batch.items[i];
            GiveBack(ops_, item, batch.entries[i].size, batch.entries[i].footprint);
            if (item.result == kKnrShredOk)
                item.result = item.bytesWritten == 0 ? kKnrShredNotStarted : kKnrShredAborted;
            Emit(batch.entries[i].path, item.result, item.systemError, &item);
        }
        return;
    }
    // Done as well as it can be, but the old data stays in blocks that another file still
    // uses, or where a copy-on-write file system put it.
    const bool copyOnWrite = OnCopyOnWriteFileSystem(batch.folderFd);
    for (size_t i = 0; i < batch.entries.size(); ++i) {
        OverwriteItem& item = batch.items[i];
        if (item.result == kKnrShredOk && batch.entries[i].footprint.shared) {
            item.result = kKnrShredSharedBlocks;
        } else if (item.result == kKnrShredOk && copyOnWrite) {
            item.result = kKnrShredCopyOnWrite;
        }
        Emit(batch.entries[i].path, item.result, item.systemError, &item);
    }
}

// Waits for the batches on their way and reports them, so that what comes next is reported
// after them, and every file they held is closed and removed.
void Engine::Settle() {
    if (!pipeline_.Busy()) return;
    for (const std::unique_ptr<Batch>& finished : pipeline_.Drain()) ReportBatch(*finished);
}

void Engine::ProgressOfBlock(const OverwriteItem& item, uint64_t bytes) {
    if (options_.progress == nullptr) return;
    const uint64_t all = item.length * plan_.passes.size();
    const int32_t percent = all == 0 ? 100 : static_cast<int32_t>(std::min<uint64_t>(100, bytes * 100 / all));
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    options_.progress(options_.target, percent, 0, total_, 0, 0, 0, control_.PauseEventAddress(), 0,
                      static_cast<uint32_t>(bytes), static_cast<uint32_t>(bytes >> 32), item.passesDone,
                      overwrite::PassCount(options_.method), finished_, 0);
}

void Engine::ReportDone(const std::string& path, int32_t result, int32_t systemError, const OverwriteItem* item) {
    Settle();
    Emit(path, result, systemError, item);
}

void Engine::Emit(const std::string& path, int32_t result, int32_t systemError, const OverwriteItem* item) {
    Note(result);
    ++finished_;
    if (options_.progress != nullptr) {
        const uint64_t bytes = item != nullptr ? item->bytesWritten : 0;
        options_.progress(options_.target, kKnrShredEntryFinished, 0, total_, 0, 0, 0, control_.PauseEventAddress(), 0,
                          static_cast<uint32_t>(bytes), static_cast<uint32_t>(bytes >> 32),
                          item != nullptr ? item->passesDone : 0, overwrite::PassCount(options_.method), finished_,
                          item != nullptr && item->verified ? 1 : 0);
    }
    if (options_.result != nullptr) options_.result(options_.target, path.c_str(), 0, result, systemError);
}

void Engine::Report(const std::string& path, int32_t result, int32_t systemError) {
    Settle();
    Note(result);
    if (options_.result != nullptr) options_.result(options_.target, path.c_str(), 0, result, systemError);
}

void Engine::Note(int32_t result) {
    if (result == kKnrShredOk) return;
    ++failures_;
    if (firstFailure_ == kKnrShredOk && result != kKnrShredAborted) firstFailure_ = result;
}

}  // namespace knr::shredding

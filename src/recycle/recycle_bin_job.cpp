// The trash dialog's shred job: marked items, their records, then the emptying step.
#include "recycle/recycle_bin_job.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/entry_details.h"
#include "platform/paths.h"
#include "recycle/trash_folders.h"
#include "recycle/trash_shred.h"
#include "shred/shred_engine_binding.h"
#include "shred/shred_failure.h"
#include "knr/abi/shredding.h"

namespace knr {
namespace {

// The item still lies directly in the "files" folder of a trash folder that may be used.
bool StillInUsableTrash(const RecycleItem& item) {
    if (!IsUsableTrashFolder(item.trashFolder, platform::EffectiveUserId())) return false;
    return platform::ParentFolder(item.physicalPath) == item.trashFolder + "/files";
}

void ReportRefusedFolders(const RecycleBinContents& contents, ShredCallbackTarget* target) {
    for (const std::string& folder : contents.RefusedFolders()) {
        ReportShredFailure(folder, kKnrShredAccessDenied, 0);
        if (target != nullptr) target->AddLogRow(kKnrShredAccessDenied, folder, "", 0);
    }
}

// One item, then its record once the item is gone: a record without its item would keep the
// name and former place of what was shredded.
bool ShredItem(const RecycleItem& item, int32_t algorithm, ShredCallbackTarget* target, volatile uint8_t* abortFlag) {
    if (!StillInUsableTrash(item)) {
        ReportShredFailure(item.physicalPath, kKnrShredAccessDenied, 0);
        if (target != nullptr) target->AddLogRow(kKnrShredAccessDenied, item.physicalPath, "", 0);
        return false;
    }
    const int32_t result = KNRShredFile(algorithm, target, item.physicalPath, abortFlag, 0);
    if (result != kKnrShredOk) return false;
    if (!item.infoPath.empty() && platform::DetailsOf(item.infoPath).Exists()) {
        KNRShredFile(algorithm, target, item.infoPath, abortFlag, 0);
    }
    return true;
}

// The trash folders the listed items lie in, each once, in list order.
std::vector<TrashFolder> FoldersOfItems(const RecycleBinContents& contents) {
    std::vector<TrashFolder> folders;
    for (size_t row = 0; row < contents.RowCount(); ++row) {
        const std::string& path = contents.Item(row).trashFolder;
        const bool known =
            std::any_of(folders.begin(), folders.end(), [&](const TrashFolder& folder) { return folder.path == path; });
        if (!known) folders.push_back(TrashFolder{path, {}, 0, TrashKind::Home});
    }
    return folders;
}

}  // namespace

RecycleBinJobOutcome RunRecycleBinJob(const RecycleBinContents& contents, int32_t algorithm,
                                      ShredCallbackTarget* target, volatile uint8_t* abortFlag) {
    RecycleBinJobOutcome outcome;
    ReportRefusedFolders(contents, target);
    for (size_t row = 0; row < contents.RowCount(); ++row) {
        if (!contents.Marked(row)) continue;
        if (TrashJobAborted(abortFlag)) break;
        const bool shredded = ShredItem(contents.Item(row), algorithm, target, abortFlag);
        ++(shredded ? outcome.itemsShredded : outcome.itemsFailed);
    }
    outcome.aborted = TrashJobAborted(abortFlag);
    // Emptying never deletes: it shreds the records and size-cache lines of items that are
    // gone, so an item trashed meanwhile keeps its record, and one that failed stays listed.
    if (contents.AllMarked() && !outcome.aborted) {
        for (const TrashFolder& folder : FoldersOfItems(contents))
            TidyTrashFolder(folder, algorithm, target, abortFlag);
        outcome.emptied = true;
    }
    return outcome;
}

}  // namespace knr

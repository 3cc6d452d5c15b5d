// The trash dialog's rows, marks, totals and method choice.
#include "recycle/recycle_bin_contents.h"

#include "foundation/format_text.h"
#include "foundation/text_service.h"
#include "recycle/trash_folders.h"

namespace knr {

// Each trash folder is read with countFiles false, so every row's figures stay 0 until Count reads
// them; the folders' items are joined in the order UserTrashFolders gives them.
RecycleBinContents RecycleBinContents::Load(const platform::DriveTable& table) {
    std::vector<RecycleItem> items;
    for (const TrashFolder& folder : UserTrashFolders(table)) {
        std::vector<RecycleItem> more = EnumerateTrashFolder(folder.path, folder.base, false);
        items.insert(items.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return RecycleBinContents(std::move(items), RefusedTrashFolders(table));
}

RecycleBinContents::RecycleBinContents(std::vector<RecycleItem> items, std::vector<std::string> refused)
    : refused_(std::move(refused)) {
    rows_.reserve(items.size());
    for (RecycleItem& item : items) {
        DisplayPathParts columns = SplitDisplayPath(item.displayPath);
        // Each row starts marked and not yet counted, which is why markedCount_ starts at the row
        // count.
        rows_.push_back({std::move(item), std::move(columns), true, false});
    }
    markedCount_ = rows_.size();
}

void RecycleBinContents::Count(Row& row) {
    if (row.counted) return;
    // KNRCountPath adds to the total rather than setting it, so the total is cleared first.
    row.item.totalBytes = 0;
    row.item.fileCount = KNRCountPath(row.item.physicalPath, &row.item.totalBytes);
    // The row stays counted even when its path is gone: KNRCountPath then answers 1 file and adds
    // no bytes, and the row is not read again.
    row.counted = true;
}

uint64_t RecycleBinContents::Bytes(size_t row) {
    Count(rows_[row]);
    return rows_[row].item.totalBytes;
}

int32_t RecycleBinContents::FileCount(size_t row) {
    Count(rows_[row]);
    return rows_[row].item.fileCount;
}

void RecycleBinContents::SetMarked(size_t row, bool marked) {
    if (rows_[row].marked == marked) return;
    rows_[row].marked = marked;
    // The early return above keeps a repeated mark from being counted twice, so markedCount_ stays
    // between 0 and the row count.
    markedCount_ = marked ? markedCount_ + 1 : markedCount_ - 1;
}

void RecycleBinContents::MarkAllLikeFirst() {
    if (rows_.empty()) return;
    // Row 0 is set to its own mark, so the value read here holds for the whole loop; an empty list
    // does nothing.
    const bool first = rows_.front().marked;
    for (size_t row = 0; row < rows_.size(); ++row) SetMarked(row, first);
}

int32_t RecycleBinContents::MarkedFiles() {
    int32_t files = 0;
    // Only marked rows are counted, so the first call may walk whole folder trees while unmarked
    // rows stay unread.
    for (size_t row = 0; row < rows_.size(); ++row) files += rows_[row].marked ? FileCount(row) : 0;
    return files;
}

uint64_t RecycleBinContents::MarkedBytes() {
    uint64_t bytes = 0;
    for (size_t row = 0; row < rows_.size(); ++row) bytes += rows_[row].marked ? Bytes(row) : 0;
    return bytes;
}

std::string RecycleBinContents::TotalsText() {
    const int32_t files = MarkedFiles();
    // The division truncates: 1,572,864 bytes (1.5 MiB) shows as 1.
    const long long mebibytes = static_cast<long long>(MarkedBytes() / 1048576);
    return FormatText(TextService::Instance().Text("recbin_information"), files, mebibytes);
}

}  // namespace knr

// The data side of the trash dialog CKNRRBContents: every trashed item of every trash folder
// of the user as a row (name, former folder, size) with a mark, the running totals of the
// marked rows, and the choice of the shredding method. Sizes are read when a row first needs
// them, so a large trash lists at once. The window shows this model; "/rs" uses it directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/drive_table.h"
#include "recycle/recycle_items.h"
#include "shred/method_choice.h"

namespace knr {

class RecycleBinContents {
public:
    // Lists the user's trash (every row marked) and notes the trash folders refused.
    static RecycleBinContents Load(const platform::DriveTable& table);
    // A list of given items (every row marked).
    explicit RecycleBinContents(std::vector<RecycleItem> items, std::vector<std::string> refused = {});

    size_t RowCount() const { return rows_.size(); }
    const RecycleItem& Item(size_t row) const { return rows_[row].item; }
    // The name and former-folder columns.
    const DisplayPathParts& Columns(size_t row) const { return rows_[row].columns; }
    // The item's figures, counted at the first call.
    uint64_t Bytes(size_t row);
    int32_t FileCount(size_t row);

    bool Marked(size_t row) const { return rows_[row].marked; }
    // Sets a row's mark; the totals change only when the mark does.
    void SetMarked(size_t row, bool marked);
    // Every row's mark set like the first row's (the dialog's select-all key).
    void MarkAllLikeFirst();
    size_t MarkedCount() const { return markedCount_; }
    bool AllMarked() const { return !rows_.empty() && markedCount_ == rows_.size(); }

    // Totals of the marked rows (their sizes read as needed).
    int32_t MarkedFiles();
    uint64_t MarkedBytes();
    // The totals line: "recbin_information" with the files and the whole MiB.
    std::string TotalsText();

    // Trash folders that exist but were not used (link, or not the user's).
    const std::vector<std::string>& RefusedFolders() const { return refused_; }

private:
    struct Row {
        RecycleItem item;
        DisplayPathParts columns;
        bool marked = true;
        bool counted = false;
    };
    void Count(Row& row);

    std::vector<Row> rows_;
    std::vector<std::string> refused_;
    size_t markedCount_ = 0;
};

}  // namespace knr

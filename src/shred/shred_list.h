// The rows of the shred dialog's list: each row is a file or folder the user wants shredded,
// shown as its name and the folder it lies in. A path is added only when it exists and is
// not listed yet; every path is listed in one spelling (absolute, its folder's links and "."
// and ".." resolved, the last component kept, so a link stays the link it is), so the same
// file reached by browsing, by dropping or from the command line makes one row. New rows
// come at the top. Adding and removing cost the same however long the list is.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace knr {

struct ShredListRow {
    std::string name;    // the last component; empty only for "/"
    std::string folder;  // the real folder it lies in ("/" for the root)
};

// The path a row stands for: folder + "/" + name ("/" + name in the root).
std::string RowPath(const ShredListRow& row);

// path spelled as the list keeps it, or none when its folder cannot be resolved (a relative
// path is taken from the current folder).
std::optional<std::string> ListSpelling(std::string_view path);

class ShredList {
public:
    // Adds one row at the top when path exists (links followed) and is not listed yet.
    // Answers whether a row was added.
    bool AddPath(std::string_view path);
    // Takes count rows out from first on.
    void RemoveRange(size_t first, size_t count);

    size_t RowCount() const { return rows_.size(); }
    bool Empty() const { return rows_.empty(); }
    const ShredListRow& Row(size_t row) const { return rows_[row]; }
    // Every row's path, in list order (top first).
    std::vector<std::string> Paths() const;

private:
    static std::string Key(const ShredListRow& row);

    std::deque<ShredListRow> rows_;
    std::unordered_set<std::string> listed_;
};

}  // namespace knr

// The shred list's rows, their one spelling and the duplicate check.
#include "shred/shred_list.h"

#include <algorithm>

#include "platform/entry_details.h"
#include "platform/folder_guard.h"
#include "platform/paths.h"
#include "shred/path_walk.h"

namespace knr {

std::string RowPath(const ShredListRow& row) {
    // In the root the folder already is "/", so this avoids spelling "//name".
    if (row.folder == "/") return "/" + row.name;
    return row.folder + "/" + row.name;
}

std::optional<std::string> ListSpelling(std::string_view path) {
    const std::string text = platform::WithoutTrailingSlashes(std::string(path));
    // An empty path, or one that becomes empty after its trailing slashes are stripped, has no
    // spelling.
    if (text.empty()) return std::nullopt;
    const size_t slash = text.rfind('/');
    const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    // Trailing slashes are gone, so "docs/" yields name "docs". Only these three names have to be
    // resolved whole.
    if (name.empty() || name == "." || name == "..") {
        // "/", ".", "..": the folder itself, resolved as a whole.
        std::string real = platform::RealPath(text);
        if (real.empty()) return std::nullopt;
        return real;
    }
    // Only the parent is resolved, so a link in the last component stays unresolved. For example,
    // "/tmp/x/../a.txt" has parent "/tmp/x/..", which resolves to "/tmp", giving "/tmp/a.txt".
    const std::string folder = platform::RealPath(platform::ParentFolder(text));
    if (folder.empty()) return std::nullopt;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// NUL cannot occur in a path, so the key keeps folder and name apart without ambiguity.
std::string ShredList::Key(const ShredListRow& row) { return row.folder + '\0' + row.name; }

bool ShredList::AddPath(std::string_view path) {
    const std::optional<std::string> spelling = ListSpelling(path);
    // Existence follows links, so a link whose target is gone is not added.
    if (!spelling || !platform::DetailsFollowing(*spelling).Exists()) return false;
    SplitPathResult split = SplitPath(*spelling);
    ShredListRow row{std::move(split.name), std::move(split.folder)};
    if (!listed_.insert(Key(row)).second) return false;
    // The row goes in only after the key was accepted. Pushing to the front of a deque costs the
    // same at any length.
    rows_.push_front(std::move(row));
    return true;
}

void ShredList::RemoveRange(size_t first, size_t count) {
    if (first >= rows_.size()) return;
    const auto begin = rows_.begin() + static_cast<std::ptrdiff_t>(first);
    // count is clipped to the rows that exist. With 5 rows, first 3 and count 10, rows 3 and 4 go.
    const auto end = begin + static_cast<std::ptrdiff_t>(std::min(count, rows_.size() - first));
    // The keys are erased before the rows, so the removed paths can be added again later.
    for (auto row = begin; row != end; ++row) listed_.erase(Key(*row));
    rows_.erase(begin, end);
}

std::vector<std::string> ShredList::Paths() const {
    std::vector<std::string> paths;
    paths.reserve(rows_.size());
    for (const ShredListRow& row : rows_) paths.push_back(RowPath(row));
    return paths;
}

}  // namespace knr

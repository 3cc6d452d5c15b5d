// Parsing of .trashinfo records.
#include "recycle/trash_info.h"

#include "text/key_file.h"

namespace knr {
namespace {

// Whether a path has a "." or ".." component, which a former location
// may not carry (it would point outside what it names).
bool HasDotComponent(std::string_view path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "." || part == "..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::optional<TrashInfo> ParseTrashInfo(std::string_view text) {
    bool inGroup = false;
    bool sawGroup = false;
    std::optional<std::string> path;
    std::string date;
    KeyFileLines lines(text);
    while (const std::optional<std::string_view> line = lines.Next()) {
        if (IsKeyFileGroup(*line)) {
            // The record's own group comes first; later groups are another application's.
            if (!sawGroup && *line != "[Trash Info]") return std::nullopt;
            inGroup = !sawGroup;
            sawGroup = true;
            continue;
        }
        if (!sawGroup) return std::nullopt;
        const std::optional<KeyFileEntry> entry = SplitKeyFileEntry(*line);
        if (!inGroup || !entry) continue;
        if (entry->key == "Path" && !path) {
            path = PercentDecode(entry->value);
            if (!path) return std::nullopt;
        } else if (entry->key == "DeletionDate" && date.empty()) {
            date = std::string(entry->value);
        }
    }
    if (!path || path->empty() || HasDotComponent(*path)) return std::nullopt;
    return TrashInfo{*path, date};
}

std::string FormerPath(const TrashInfo& info, std::string_view base) {
    if (!info.path.empty() && info.path.front() == '/') return info.path;
    std::string joined(base);
    if (joined.empty() || joined.back() != '/') joined.push_back('/');
    return joined + info.path;
}

}  // namespace knr

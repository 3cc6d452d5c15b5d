// Parsing of .trashinfo records.
#include "recycle/trash_info.h"

namespace knr {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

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
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // The record's own group comes first; later groups are another application's.
            if (!sawGroup && line != "[Trash Info]") return std::nullopt;
            inGroup = !sawGroup;
            sawGroup = true;
            continue;
        }
        if (!sawGroup) return std::nullopt;
        if (!inGroup) continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        if (key == "Path" && !path) {
            path = PercentDecode(value);
            if (!path) return std::nullopt;
        } else if (key == "DeletionDate" && date.empty()) {
            date = std::string(value);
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

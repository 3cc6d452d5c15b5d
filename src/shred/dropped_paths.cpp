// Reading dropped URIs, resolving shortcuts and taking files and folders only.
#include "shred/dropped_paths.h"

#include "text/key_file.h"
#include "text/percent_coding.h"
#include "text/strings.h"
#include "platform/entry_details.h"
#include "platform/folder_guard.h"
#include "platform/regular_file.h"

namespace knr {
namespace {

// A desktop entry is a few lines; anything larger is not one.
constexpr size_t kMaxDesktopEntryBytes = 64 * 1024;

// The escapes of a desktop entry's values: \s \n \t \r \\.
std::string Unescape(std::string_view value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text.push_back(value[i]);
            continue;
        }
        const char next = value[++i];
        text.push_back(next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next);
    }
    return text;
}

// The "URL=" of a "[Desktop Entry]" group with "Type=Link"; none otherwise.
std::optional<std::string> LinkUrl(std::string_view text) {
    bool inEntry = false;
    bool link = false;
    std::optional<std::string> url;
    KeyFileLines lines(text);
    while (const std::optional<std::string_view> line = lines.Next()) {
        if (IsKeyFileGroup(*line)) {
            inEntry = *line == "[Desktop Entry]";
            continue;
        }
        const std::optional<KeyFileEntry> entry = SplitKeyFileEntry(*line);
        if (!inEntry || !entry) continue;
        if (entry->key == "Type") link = entry->value == "Link";
        if (entry->key == "URL") url = Unescape(entry->value);
    }
    if (!link) return std::nullopt;
    return url;
}

std::optional<std::string> DesktopLinkTarget(const std::string& path) {
    if (path.size() <= 8 || path.compare(path.size() - 8, 8, ".desktop") != 0) return std::nullopt;
    const platform::FileRead read = platform::ReadRegularFile(path, kMaxDesktopEntryBytes);
    if (!read.Ok()) return std::nullopt;
    const std::optional<std::string> url = LinkUrl(read.content);
    return url ? LocalPathOfUrl(*url) : std::nullopt;
}

bool IsLink(const std::string& path) { return platform::DetailsOf(path).kind == platform::EntryKind::Link; }

}  // namespace

std::optional<std::string> LocalPathOfUrl(std::string_view url) {
    std::string_view path;
    if (IStartsWith(url, "file://")) {
        const std::string_view rest = url.substr(7);
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !IEquals(host, "localhost")) return std::nullopt;
        path = rest.substr(slash);
    } else if (IStartsWith(url, "file:/")) {
        path = url.substr(5);
    } else if (!url.empty() && url.front() == '/') {
        return std::string(url);
    } else {
        return std::nullopt;
    }
    // A fragment or query is not part of the file's name (a "#" in a name is "%23").
    path = path.substr(0, path.find_first_of("?#"));
    std::optional<std::string> decoded = PercentDecode(path);
    if (!decoded || decoded->empty()) return std::nullopt;
    return decoded;
}

std::vector<std::string> LocalPathsOfUriList(std::string_view text) {
    std::vector<std::string> paths;
    KeyFileLines lines(text);
    while (const std::optional<std::string_view> line = lines.Next()) {
        if (std::optional<std::string> path = LocalPathOfUrl(*line)) paths.push_back(std::move(*path));
    }
    return paths;
}

std::optional<std::string> ShortcutTarget(const std::string& path) {
    std::optional<std::string> target = DesktopLinkTarget(path);
    const std::string& candidate = target ? *target : path;
    if (IsLink(candidate)) {
        std::string real = platform::RealPath(candidate);
        if (!real.empty()) return real;
    }
    // A desktop file's target stands even when it leads nowhere: the drop then adds nothing.
    return target;
}

std::optional<std::string> AcceptedDropPath(const std::string& dropped) {
    const std::optional<std::string> target = ShortcutTarget(dropped);
    const std::string path = target ? *target : dropped;
    const platform::EntryDetails details = platform::DetailsFollowing(path);
    if (details.kind != platform::EntryKind::File && details.kind != platform::EntryKind::Folder) return std::nullopt;
    return path;
}

}  // namespace knr

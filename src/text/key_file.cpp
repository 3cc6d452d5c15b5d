// Key-file lines and entries.
#include "text/key_file.h"

namespace knr {
namespace {

// Spaces and tabs are trimmed on both ends. A CR is trimmed only at the end, where a CRLF line
// leaves it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::string_view> KeyFileLines::Next() {
    while (!rest_.empty()) {
        const size_t end = rest_.find('\n');
        const std::string_view line = Trim(rest_.substr(0, end));
        // For a last line without '\n', end is npos: substr took the rest, and emptying rest_ ends
        // the loop.
        rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
        // The '#' test runs after trimming, so an indented "  # note" is a comment too.
        if (!line.empty() && line.front() != '#') return line;
    }
    return std::nullopt;
}

std::optional<KeyFileEntry> SplitKeyFileEntry(std::string_view line) {
    // Only the first '=' splits, so "a = b=c" gives key "a" and value "b=c".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return KeyFileEntry{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

}  // namespace knr

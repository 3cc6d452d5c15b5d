// Line-by-line reading of key files, the text format of desktop entries and .trashinfo
// records ("[Group]" headers, "Key=Value" entries), and of line lists that share its comment
// rule, such as text/uri-list. Each line is trimmed of spaces and tabs (and the CR of a CRLF
// end); empty lines and lines starting with '#' are passed over. Reading only: the caller
// decides what a group or a key means.
#pragma once

#include <optional>
#include <string_view>

namespace knr {

class KeyFileLines {
public:
    explicit KeyFileLines(std::string_view text) : rest_(text) {}
    // The next line that is neither empty nor a comment, trimmed; none at the end of the text.
    std::optional<std::string_view> Next();

private:
    std::string_view rest_;
};

struct KeyFileEntry {
    std::string_view key;
    std::string_view value;
};

// Whether a line read by KeyFileLines starts a group ("[Desktop Entry]").
inline bool IsKeyFileGroup(std::string_view line) { return !line.empty() && line.front() == '['; }
// The text before a line's first '=' and after it, each trimmed; none without '='.
std::optional<KeyFileEntry> SplitKeyFileEntry(std::string_view line);

}  // namespace knr

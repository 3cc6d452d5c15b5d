// Snapper's and timeshift's layouts and records.
#include "pvg/snapshot_records.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/regular_file.h"

namespace knr::pvg {

namespace {

// Splits on "/" and drops empty pieces, so "/a//b/" gives "a" and "b" and an empty path gives no
// parts; running while start <= size keeps a last piece that has no trailing slash.
std::vector<std::string_view> Components(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Empty text answers false, and only ASCII digits count, so a sign or a space rejects the number.
bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first `count` components of path joined again (the leading "/" kept).
std::string Prefix(std::string_view path, const std::vector<std::string_view>& parts, size_t count) {
    // For example "/mnt/.snapshots/12/snapshot" with count 3 gives "/mnt/.snapshots/12"; a
    // relative path gets no leading slash, and doubled slashes of the input come out single.
    std::string out = path.starts_with('/') ? "/" : "";
    for (size_t i = 0; i < count; ++i) out += std::string(parts[i]) + (i + 1 < count ? "/" : "");
    return out;
}

// "YYYY-MM-DD HH:MM:SS" read as UTC.
std::optional<std::time_t> ParseUtc(std::string_view text) {
    // Zeroed so that the fields sscanf does not set, tm_isdst among them, start at zero.
    std::tm tm{};
    const std::string copy(text);
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec) != 6) {
        return std::nullopt;
    }
    // tm counts years from 1900 and months from zero, so month 1 becomes 0; timegm then reads the
    // fields as UTC whatever the local zone is.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return ::timegm(&tm);
}

// The JSON value of "name" at the top of a flat object: a string (escapes decoded) or a bare
// number as text. None when missing or malformed.
std::optional<std::string> JsonField(std::string_view json, std::string_view name) {
    // The first place the quoted name appears anywhere in the text is taken, which is why only a
    // flat object whose values never repeat a key's name suits this.
    const std::string quoted = "\"" + std::string(name) + "\"";
    size_t at = json.find(quoted);
    if (at == std::string_view::npos) return std::nullopt;
    at = json.find_first_not_of(" \t\r\n", at + quoted.size());
    if (at == std::string_view::npos || json[at] != ':') return std::nullopt;
    at = json.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string_view::npos) return std::nullopt;
    std::string out;
    // A value that does not start with a quote is read as a bare number: only digits and '-' are
    // gathered, so 12.5 yields "12" and true or null yield none.
    if (json[at] != '"') {
        while (at < json.size() && (std::isdigit(static_cast<unsigned char>(json[at])) || json[at] == '-')) {
            out += json[at++];
        }
        return out.empty() ? std::nullopt : std::optional<std::string>(out);
    }
    // Walks the string from after its opening quote; reaching the end without a closing quote
    // falls through to none.
    for (++at; at < json.size(); ++at) {
        const char c = json[at];
        if (c == '"') return out;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last character ends the walk, answering none.
        if (++at >= json.size()) break;
        switch (json[at]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            // Four hex digits become one code written as UTF-8 in one to three bytes; for example
            // 00E9 gives 0xC3 0xA9 (0xC0|3, then 0x80|0x29). The index skips the digits and the
            // loop's ++at steps past them.
            case 'u': {
                if (at + 4 >= json.size()) return std::nullopt;
                const unsigned code =
                    static_cast<unsigned>(std::strtoul(std::string(json.substr(at + 1, 4)).c_str(), nullptr, 16));
                at += 4;
                if (code < 0x80) {
                    out += static_cast<char>(code);
                } else if (code < 0x800) {
                    out += static_cast<char>(0xC0 | (code >> 6));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (code >> 12));
                    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                }
                break;
            }
            // Any other escaped character is kept as it is.
            default:
                out += json[at];
                break;  // \" \\ \/
        }
    }
    return std::nullopt;
}

}  // namespace

// Snapper's layout is tested first, and both tests look only at the tail of the path, so any mount
// point may stand in front. The record folder is the path without its last part:
// "/mnt/.snapshots/12/snapshot" gives "/mnt/.snapshots/12", and
// "/run/timeshift-btrfs/snapshots/NAME/@home" gives "/run/timeshift-btrfs/snapshots/NAME".
RecordPlace PlaceOf(std::string_view relativePath) {
    const std::vector<std::string_view> parts = Components(relativePath);
    const size_t n = parts.size();
    if (n >= 3 && parts[n - 1] == "snapshot" && AllDigits(parts[n - 2]) && parts[n - 3] == ".snapshots") {
        return {SnapshotTool::Snapper, Prefix(relativePath, parts, n - 1)};
    }
    // The timeshift subvolume must lie directly inside NAME; a deeper path does not match.
    if (n >= 4 && parts[n - 4] == "timeshift-btrfs" && parts[n - 3] == "snapshots") {
        return {SnapshotTool::Timeshift, Prefix(relativePath, parts, n - 1)};
    }
    return {};
}

RecordFacts ParseSnapperInfo(std::string_view xml) {
    RecordFacts facts;
    pugi::xml_document doc;
    // A document that does not parse gives empty facts; a missing <date> leaves the date unset and
    // a missing <description> leaves the description empty.
    if (!doc.load_buffer(xml.data(), xml.size())) return facts;
    const pugi::xml_node snapshot = doc.child("snapshot");
    facts.date = ParseUtc(snapshot.child_value("date"));
    facts.description = snapshot.child_value("description");
    return facts;
}

RecordFacts ParseTimeshiftInfo(std::string_view json) {
    RecordFacts facts;
    // "created" may be a JSON string or number, since JsonField answers both as text; the whole
    // text must be a positive integer, so "0", "-5" or "12x" leave the date unset.
    if (const auto created = JsonField(json, "created")) {
        char* end = nullptr;
        const long long seconds = std::strtoll(created->c_str(), &end, 10);
        if (end != created->c_str() && *end == '\0' && seconds > 0) facts.date = static_cast<std::time_t>(seconds);
    }
    // A missing "comments" gives an empty description.
    facts.description = JsonField(json, "comments").value_or("");
    return facts;
}

std::string_view RecordFileName(SnapshotTool tool) {
    switch (tool) {
        case SnapshotTool::Snapper:
            return "info.xml";
        case SnapshotTool::Timeshift:
            return "info.json";
        // Plain has no record file, so the empty view is answered.
        case SnapshotTool::Plain:
            break;
    }
    return {};
}

RecordFacts ReadRecord(SnapshotTool tool, const std::string& recordFolder) {
    // Plain snapshots have no record; an unreadable file also answers empty facts, so the caller
    // keeps the subvolume's own creation time.
    if (tool == SnapshotTool::Plain) return {};
    const platform::FileRead file = platform::ReadRegularFile(recordFolder + "/" + std::string(RecordFileName(tool)));
    if (!file.Ok()) return {};
    // Only Snapper and Timeshift get here, so whatever is not Snapper is parsed as timeshift's
    // JSON.
    return tool == SnapshotTool::Snapper ? ParseSnapperInfo(file.content) : ParseTimeshiftInfo(file.content);
}

}  // namespace knr::pvg

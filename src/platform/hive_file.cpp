// Hive files in the ".reg" text format: parsing, lookup, and locked atomic edits.
#include "platform/hive_file.h"

#include "platform/regular_file.h"
#include "platform/input_notice.h"
#include "platform/paths.h"
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace knr::platform {

namespace {

// This becomes the first line when a value is stored into a hive that has no sections and holds
// only blanks.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

// Only ASCII letters fold, so names compare case-insensitively byte by byte, whatever the locale.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// Strips blanks and tabs at both ends and a trailing carriage return, so files with CRLF line ends
// parse like LF ones.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// A last line without a newline is still returned; a final newline yields no empty last line, and
// empty content yields no lines at all.
std::vector<std::string_view> SplitLines(std::string_view content) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < content.size()) {
        const size_t end = content.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(content.substr(start));
            break;
        }
        lines.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Answers -1 for any character that is not a hex digit, which callers treat as rejection.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A quoted text at the start of text with the escapes \\ and \"; answers the rest after the
// closing quote, none when the quote is not closed.
std::optional<std::string_view> ParseQuoted(std::string_view text, std::string& out) {
    if (text.empty() || text.front() != '"') return std::nullopt;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) {
            out.push_back(text[++i]);
        } else if (c == '"') {
            return text.substr(i + 1);
        } else {
            out.push_back(c);
        }
    }
    return std::nullopt;
}

std::optional<uint32_t> ParseDword(std::string_view digits) {
    // More than eight digits would not fit 32 bits, so such text is refused rather than cut; e.g.
    // 0000002a gives 42.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    uint32_t value = 0;
    for (const char c : digits) {
        const int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        value = value << 4 | static_cast<uint32_t>(d);
    }
    return value;
}

// "hex:..." or "hex(N):..." with comma-separated bytes (continuation already joined).
std::optional<HiveValue> ParseHex(std::string_view text) {
    // Drops "hex", which the caller has already matched without regard to case.
    text.remove_prefix(3);
    int kind = 3;  // plain "hex:" is binary
    if (!text.empty() && text.front() == '(') {
        const size_t close = text.find(')');
        // close at 1 means empty parentheses; close above 9 means more than eight type digits.
        if (close == std::string_view::npos || close == 1 || close > 9) return std::nullopt;
        const auto parsed = ParseDword(text.substr(1, close - 1));
        if (!parsed) return std::nullopt;
        kind = static_cast<int>(*parsed);
        text.remove_prefix(close + 1);
    }
    if (text.empty() || text.front() != ':') return std::nullopt;
    text.remove_prefix(1);
    HiveValue value;
    // Each pass takes exactly two hex digits and then a comma; blanks around bytes are skipped,
    // and a trailing comma is accepted because the loop ends on empty text.
    while (!(text = Trim(text)).empty()) {
        if (text.size() < 2 || HexDigit(text[0]) < 0 || HexDigit(text[1]) < 0) return std::nullopt;
        value.bytes.push_back(static_cast<uint8_t>(HexDigit(text[0]) * 16 + HexDigit(text[1])));
        text = Trim(text.substr(2));
        if (text.empty()) break;
        if (text.front() != ',') return std::nullopt;
        text.remove_prefix(1);
    }
    // A type of 4 with exactly four bytes is read little-endian as a number, e.g.
    // hex(4):2a,00,00,00 gives 42; any other type or length keeps only the bytes.
    if (kind == 4 && value.bytes.size() == 4) {
        value.type = HiveValueType::Number;
        value.number = static_cast<uint32_t>(value.bytes[0]) | static_cast<uint32_t>(value.bytes[1]) << 8 |
                       static_cast<uint32_t>(value.bytes[2]) << 16 | static_cast<uint32_t>(value.bytes[3]) << 24;
    }
    return value;
}

// The data after "=": none when malformed; an engaged but empty optional inside means deletion.
std::optional<std::optional<HiveValue>> ParseData(std::string_view data) {
    data = Trim(data);
    // "-" marks the value as deleted: an engaged outer optional holding an empty one, unlike
    // malformed data, which leaves the outer optional empty.
    if (data == "-") return std::optional<HiveValue>();
    if (!data.empty() && data.front() == '"') {
        HiveValue value;
        value.type = HiveValueType::Text;
        const auto rest = ParseQuoted(data, value.text);
        // Anything but blanks after the closing quote makes the line malformed.
        if (!rest || !Trim(*rest).empty()) return std::nullopt;
        return std::optional<HiveValue>(value);
    }
    // The size test requires at least one digit after "dword:".
    if (data.size() > 6 && SameIgnoringCase(data.substr(0, 6), "dword:")) {
        const auto number = ParseDword(data.substr(6));
        if (!number) return std::nullopt;
        HiveValue value;
        value.type = HiveValueType::Number;
        value.number = *number;
        return std::optional<HiveValue>(value);
    }
    // At least four characters, so "hex" with nothing after it is not taken as data.
    if (data.size() >= 4 && SameIgnoringCase(data.substr(0, 3), "hex")) {
        auto value = ParseHex(data);
        if (!value) return std::nullopt;
        return std::optional<HiveValue>(*value);
    }
    return std::nullopt;
}

// A value line "name"=data or @=data; continuation lines ending in "\" are joined for hex data.
std::optional<Hive::Entry> ParseEntry(const std::vector<std::string_view>& lines, size_t first) {
    // Parse passes only lines that start with a quote or @, so line is never empty here.
    std::string_view line = Trim(lines[first]);
    Hive::Entry entry;
    entry.firstLine = first;
    std::string_view rest;
    // @ names the default value, which is kept with an empty name.
    if (line.front() == '@') {
        rest = line.substr(1);
    } else {
        const auto after = ParseQuoted(line, entry.name);
        if (!after) return std::nullopt;
        rest = *after;
    }
    rest = Trim(rest);
    if (rest.empty() || rest.front() != '=') return std::nullopt;
    rest.remove_prefix(1);
    std::string joined(Trim(rest));
    if (joined.size() >= 3 && SameIgnoringCase(std::string_view(joined).substr(0, 3), "hex")) {
        while (!joined.empty() && joined.back() == '\\' && first + entry.lineCount < lines.size()) {
            joined.pop_back();
            joined += Trim(lines[first + entry.lineCount]);
            ++entry.lineCount;
        }
    }
    auto data = ParseData(joined);
    if (!data) return std::nullopt;
    entry.value = std::move(*data);
    return entry;
}

// The inverse of ParseQuoted: backslashes and quotes get a backslash, so a written name reads back
// unchanged.
std::string EscapeQuoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// Eight lowercase, zero-padded hex digits, so 42 becomes dword:0000002a; an empty name writes the
// default value as @.
std::string NumberLine(std::string_view name, uint32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08x", value);
    return (name.empty() ? std::string("@") : EscapeQuoted(name)) + "=dword:" + digits;
}

// A variable that is set but empty counts as unset.
std::string EnvOr(const char* name, std::string fallback) {
    const char* value = std::getenv(name);
    return (value != nullptr && value[0] != '\0') ? std::string(value) : fallback;
}

}  // namespace

std::string_view HiveRootName(HiveRoot root) {
    return root == HiveRoot::Machine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::string MachineHivePath() { return EnvOr("KNR_MACHINE_HIVE", "/etc/knrshred/machine.reg"); }

std::string UserHivePath() {
    const char* value = std::getenv("KNR_USER_HIVE");
    if (value != nullptr && value[0] != '\0') return value;
    const std::string config = XdgFolderPath(XdgFolder::Config);
    // When no config folder is known, the relative ".config" is used, which resolves against the
    // current folder.
    return (config.empty() ? std::string(".config") : config) + "/knrshred/user.reg";
}

std::string HivePath(HiveRoot root) { return root == HiveRoot::Machine ? MachineHivePath() : UserHivePath(); }

// Strips blanks, outer backslashes and a leading root name, so "HKEY_CURRENT_USER\Software\App\"
// and "\Software\App" both give Software\App. Any first part that starts with HKEY_ is dropped,
// while HKLM and HKCU must match whole; the root is not kept.
std::string NormalizeKeyPath(std::string_view keyPath) {
    keyPath = Trim(keyPath);
    while (!keyPath.empty() && keyPath.front() == '\\') keyPath.remove_prefix(1);
    while (!keyPath.empty() && keyPath.back() == '\\') keyPath.remove_suffix(1);
    const std::string_view first = keyPath.substr(0, keyPath.find('\\'));
    if ((first.size() > 5 && SameIgnoringCase(first.substr(0, 5), "HKEY_")) || SameIgnoringCase(first, "HKLM") ||
        SameIgnoringCase(first, "HKCU")) {
        keyPath.remove_prefix(first.size());
        while (!keyPath.empty() && keyPath.front() == '\\') keyPath.remove_prefix(1);
    }
    return std::string(keyPath);
}

Hive Hive::Parse(std::string_view content) {
    // A UTF-8 byte order mark is skipped before splitting.
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
    const std::vector<std::string_view> lines = SplitLines(content);
    Hive hive;
    Section* current = nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = Trim(lines[i]);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            // Any header, even a malformed one, ends the previous section, so value lines under a
            // bad header belong to no section.
            current = nullptr;
            if (line.size() < 3 || line.back() != ']') continue;  // malformed header: skip its values
            std::string_view inner = line.substr(1, line.size() - 2);
            Section section;
            section.headerLine = i;
            // "[-key]" records a deletion: it keeps its place in the order but takes no values,
            // and lookups use it to forget what came before.
            if (inner.front() == '-') {
                section.deleted = true;
                inner.remove_prefix(1);
            }
            section.key = NormalizeKeyPath(inner);
            if (section.key.empty()) continue;
            hive.sections_.push_back(std::move(section));
            // current is set to nullptr before every push_back, so it never points into storage
            // that a reallocation has moved.
            if (!hive.sections_.back().deleted) current = &hive.sections_.back();
            continue;
        }
        if (current == nullptr || (line.front() != '"' && line.front() != '@')) continue;
        if (auto entry = ParseEntry(lines, i)) {
            // Skips the continuation lines the entry used; a malformed entry is dropped, and
            // parsing goes on at the next line.
            i += entry->lineCount - 1;
            current->entries.push_back(std::move(*entry));
        }
    }
    return hive;
}

Hive Hive::Load(const std::string& path) {
    const FileRead read = ReadRegularFile(path, kMaxHiveBytes);
    // A missing hive is an empty one; anything else that keeps it from being read is told.
    if (read.fault != FileFault::Missing) NoteInputFault(path, read.fault, read.error, kMaxHiveBytes);
    return read.Ok() ? Parse(read.content) : Hive();
}

// Later sections and entries override earlier ones, and a deletion of the key clears what was
// found: [K] "v"=dword:1, [-K], [K] "v"=dword:2 gives 2, and without the last section gives none;
// "v"=- also clears it.
std::optional<HiveValue> Hive::Find(std::string_view keyPath, std::string_view valueName) const {
    const std::string key = NormalizeKeyPath(keyPath);
    std::optional<HiveValue> result;
    for (const Section& section : sections_) {
        if (!SameIgnoringCase(section.key, key)) continue;
        if (section.deleted) result.reset();
        for (const Entry& entry : section.entries) {
            if (SameIgnoringCase(entry.name, valueName)) result = entry.value;
        }
    }
    return result;
}

std::vector<std::pair<std::string, HiveValue>> Hive::Values(std::string_view keyPath) const {
    const std::string key = NormalizeKeyPath(keyPath);
    // Keeps names in the order first seen while later entries replace their values; deleted
    // entries stay as empty values so a later setting can revive them in place, and they are
    // dropped at the end.
    std::vector<std::pair<std::string, std::optional<HiveValue>>> merged;
    for (const Section& section : sections_) {
        if (!SameIgnoringCase(section.key, key)) continue;
        if (section.deleted) merged.clear();
        for (const Entry& entry : section.entries) {
            auto it = merged.begin();
            while (it != merged.end() && !SameIgnoringCase(it->first, entry.name)) ++it;
            if (it == merged.end()) {
                merged.emplace_back(entry.name, entry.value);
            } else {
                it->second = entry.value;
            }
        }
    }
    std::vector<std::pair<std::string, HiveValue>> values;
    for (auto& [name, value] : merged) {
        if (value) values.emplace_back(name, std::move(*value));
    }
    return values;
}

std::string SetNumberInHiveText(std::string_view content, HiveRoot root, std::string_view keyPath,
                                std::string_view valueName, uint32_t value) {
    const std::string key = NormalizeKeyPath(keyPath);
    // The hive is parsed only to locate lines; the edit is made on the raw lines, so comments,
    // order and formatting elsewhere survive.
    const Hive hive = Hive::Parse(content);
    const bool bom = content.substr(0, 3) == "\xEF\xBB\xBF";
    std::vector<std::string> lines;
    // Splits after the BOM exactly as Parse does, so the line indexes recorded by Parse match
    // these lines.
    for (const std::string_view line : SplitLines(bom ? content.substr(3) : content)) lines.emplace_back(line);

    // Where the value in effect stands, or the last section after the last deletion of the key.
    const Hive::Entry* target = nullptr;
    const Hive::Section* lastSection = nullptr;
    // This mirrors Find: a deletion of the key forgets both the entry found and the section to
    // append to, since nothing above it counts any more.
    for (const Hive::Section& section : hive.Sections()) {
        if (!SameIgnoringCase(section.key, key)) continue;
        if (section.deleted) {
            target = nullptr;
            lastSection = nullptr;
            continue;
        }
        lastSection = &section;
        for (const Hive::Entry& entry : section.entries) {
            if (SameIgnoringCase(entry.name, valueName)) target = &entry;
        }
    }

    const std::string line = NumberLine(valueName, value);
    // All lines of the entry in effect, continuation lines included, give way to one dword line; a
    // two-line hex entry becomes one line.
    if (target != nullptr) {
        lines.erase(lines.begin() + static_cast<long>(target->firstLine),
                    lines.begin() + static_cast<long>(target->firstLine + target->lineCount));
        lines.insert(lines.begin() + static_cast<long>(target->firstLine), line);
    } else if (lastSection != nullptr) {
        // Appends after the section's last parsed entry, or right after its header when the
        // section has none.
        size_t after = lastSection->headerLine + 1;
        if (!lastSection->entries.empty()) {
            const Hive::Entry& last = lastSection->entries.back();
            after = last.firstLine + last.lineCount;
        }
        lines.insert(lines.begin() + static_cast<long>(after), line);
    } else {
        // A hive with no sections and only blanks is reduced to the header line; otherwise a blank
        // line separates the new section from what precedes it.
        if (hive.Sections().empty() && Trim(content.substr(bom ? 3 : 0)).empty()) {
            lines.assign({std::string(kHeader)});
        }
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
        // The full root name precedes the normalized key, e.g. [HKEY_CURRENT_USER\Software\App].
        lines.push_back("[" + std::string(HiveRootName(root)) + "\\" + key + "]");
        lines.push_back(line);
    }
    // The BOM is kept, and every line ends in a newline, so a file without a final newline gains
    // one.
    std::string out = bom ? "\xEF\xBB\xBF" : "";
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

namespace {

// Writes content to a temporary file beside target, syncs it and renames it over target.
int ReplaceFileAtomically(const std::string& target, const std::string& content, mode_t mode) {
    // mkstemp fills in the six X with a unique name and creates the file with mode 0600, so fchmod
    // then sets the kept mode exactly, whatever the umask.
    std::string temp = target + ".XXXXXX";
    UniqueFd fd(::mkstemp(temp.data()));
    if (!fd.Valid()) return errno;
    int error = 0;
    if (::fchmod(fd.Get(), mode) != 0) error = errno;
    size_t written = 0;
    while (error == 0 && written < content.size()) {
        const ssize_t n = ::write(fd.Get(), content.data() + written, content.size() - written);
        if (n < 0 && errno != EINTR) error = errno;
        if (n > 0) written += static_cast<size_t>(n);
    }
    if (error == 0 && ::fsync(fd.Get()) != 0) error = errno;
    if (error == 0 && ::close(fd.Release()) != 0) error = errno;
    // rename replaces the target in one step within the folder, so readers see either the whole
    // old file or the whole new one.
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return error;
    }
    // Syncing the folder makes the rename durable; its failure is not reported, as the target is
    // already replaced.
    UniqueFd folder(::open(ParentFolder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Valid()) ::fsync(folder.Get());
    return 0;
}

// A symbolic link to a hive is followed, so the link stays and its target is edited.
std::string ResolvedTarget(const std::string& path) {
    char resolved[PATH_MAX];
    // When resolution fails, for example because the hive does not exist yet, the path is used as
    // given.
    if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
    return path;
}

}  // namespace

int WriteHiveNumber(const std::string& path, HiveRoot root, std::string_view keyPath, std::string_view valueName,
                    uint32_t value) {
    // A key that normalizes to nothing, such as "HKCU\" alone, is refused with EINVAL.
    if (NormalizeKeyPath(keyPath).empty()) return EINVAL;
    if (const int error = CreateFolders(ParentFolder(path)); error != 0) return error;
    const std::string target = ResolvedTarget(path);
    // The lock sits on a separate file beside the resolved target, because the target is replaced
    // by rename and a lock on it would stay with the old inode; it is held until lock closes on
    // return.
    UniqueFd lock(::open((target + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lock.Valid()) return errno;
    // Waits for other writers to release the lock; EINTR is retried.
    while (::flock(lock.Get(), LOCK_EX) != 0) {
        if (errno != EINTR) return errno;
    }
    std::string content;
    mode_t mode = 0644;
    struct stat info {};
    // The file is read only once the lock is held, so two concurrent writers each see the other's
    // change and neither update is lost.
    if (::stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        // The new file keeps the permission bits of the old one; a hive created fresh gets 0644.
        mode = info.st_mode & 07777;
        FileRead existing = ReadRegularFile(target, kMaxHiveBytes);
        if (!existing.Ok()) return existing.error != 0 ? existing.error : EINVAL;  // never replace what cannot be read
        content = std::move(existing.content);
    } else if (errno != ENOENT) {
        return errno;
    }
    return ReplaceFileAtomically(target, SetNumberInHiveText(content, root, keyPath, valueName, value), mode);
}

}  // namespace knr::platform

// Parsing and lookup of text catalogs (format in catalog.h).
#include "language/catalog.h"

namespace knr::lang {

namespace {

// Caps nested references, so a cycle such as a referring to b and b referring to a stops after 8
// levels and keeps the reference as written.
constexpr int kMaxReferenceDepth = 8;

bool IsKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '%';
}

bool IsKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!IsKeyChar(c)) return false;
    return true;
}

// Resolves the escapes of a text; an unknown escape is kept as written and reported.
std::string Unescape(std::string_view text, std::string* problem) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash as the last character is copied as is and reported. Each problem overwrites
        // the previous one, so only the last is reported.
        if (text[i] != '\\' || i + 1 == text.size()) {
            if (text[i] == '\\' && problem) *problem = "a backslash ends the text";
            out += text[i];
            continue;
        }
        switch (text[++i]) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                // An unknown escape such as a backslash followed by q keeps both characters.
                if (problem) *problem = std::string("unknown escape \\") + text[i];
                out += '\\';
                out += text[i];
        }
    }
    return out;
}

}  // namespace

void Catalog::Add(std::string_view text, std::vector<CatalogIssue>* issues) {
    auto report = [&](int line, std::string message) {
        if (issues) issues->push_back({line, std::move(message)});
    };
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line feed takes the rest of the text.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        // Accepts CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Only a '#' in the first column starts a comment; a line such as "  #x" is parsed as an
        // entry.
        if (line.empty() || line.front() == '#') continue;
        // The split is at the first '=', so a text may contain '='. "=x" has an empty key and is
        // rejected.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            report(lineNumber, "no '=' in the line");
            continue;
        }
        const std::string_view key = line.substr(0, eq);
        if (!IsKey(key)) {
            report(lineNumber, "malformed key '" + std::string(key) + "'");
            continue;
        }
        std::string problem;
        std::string value = Unescape(line.substr(eq + 1), &problem);
        if (!problem.empty()) report(lineNumber, problem + " in '" + std::string(key) + "'");
        // emplace never overwrites, also across Add calls, so the first text added wins. A text
        // with an escape problem is still stored.
        if (!entries_.emplace(std::string(key), std::move(value)).second)
            report(lineNumber, "key '" + std::string(key) + "' given twice");
    }
}

const std::string* Catalog::Raw(std::string_view key) const {
    // The transparent std::less<> lets a string_view key be found without building a std::string.
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

std::string Catalog::Expanded(std::string_view key) const {
    const std::string* raw = Raw(key);
    return raw ? ExpandText(*raw, 0) : std::string();
}

std::string Catalog::ExpandText(std::string_view text, int depth) const {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        // For example, "a${x}b" with x = "1" gives "a1b". A "${" without a later '}' stops the
        // scan, and the rest is appended as written.
        const size_t open = text.find("${", at);
        const size_t close = open == std::string_view::npos ? open : text.find('}', open + 2);
        if (close == std::string_view::npos) break;
        out.append(text.substr(at, open - at));
        const std::string_view name = text.substr(open + 2, close - open - 2);
        // Past the depth cap, or for a missing name (including the empty "${}"), the reference
        // text is copied unchanged.
        const std::string* target = depth < kMaxReferenceDepth ? Raw(name) : nullptr;
        out += target ? ExpandText(*target, depth + 1) : std::string(text.substr(open, close + 1 - open));
        at = close + 1;
    }
    out.append(text.substr(at));
    return out;
}

std::vector<std::string> Catalog::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    // Keys come out sorted, as std::map keeps them.
    for (const auto& entry : entries_) keys.push_back(entry.first);
    return keys;
}

}  // namespace knr::lang

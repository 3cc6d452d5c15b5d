// A text catalog as the language modules hold it: UTF-8 lines "key=text", "#" starts a
// comment line, blank lines are skipped. In a text, "\n", "\r", "\t" and "\\" stand for a
// line feed, a carriage return, a tab and a backslash, and "${key}" stands for the text of
// another key of the same catalog (the neutral names are written once and referenced).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace knr::lang {

// A line that does not follow the format, with its 1-based line number.
struct CatalogIssue {
    int line = 0;
    std::string message;
};

class Catalog {
public:
    // Adds the entries of one catalog file's text. Malformed lines are skipped and, when
    // issues is given, described there; a key given twice keeps its first text.
    void Add(std::string_view text, std::vector<CatalogIssue>* issues = nullptr);

    // The key's text as written (escapes resolved, references kept); null when missing.
    const std::string* Raw(std::string_view key) const;
    // The key's text with every "${key}" reference replaced; empty when missing. A
    // reference to a missing key, or one nested too deeply (a cycle), stays as written.
    std::string Expanded(std::string_view key) const;
    std::vector<std::string> Keys() const;

private:
    std::string ExpandText(std::string_view text, int depth) const;

    std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace knr::lang

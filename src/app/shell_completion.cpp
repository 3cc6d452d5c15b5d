// Filling a completion script template.
#include "app/shell_completion.h"

#include "app/command_table.h"

namespace knr {
namespace {

// Methods 0 to 12; the help text in usage_text.cpp lists the same 13.
constexpr int kMethods = 13;

// 'name:description' for a shell, with quotes and colons inside escaped.
std::string Item(std::string_view name, std::string_view description) {
    // The name goes in unescaped. A quote in the description closes the quoting, adds an escaped
    // quote and reopens it, so "it's" becomes 'it'\''s'.
    std::string out = "'";
    out += name;
    out += ':';
    for (const char c : description) {
        if (c == '\'')
            out += "'\\''";
        else if (c == ':')
            out += "\\:";
        else
            out += c;
    }
    return out + "'";
}

void Replace(std::string& text, std::string_view marker, const std::string& value) {
    // The search resumes after the inserted value, so a value that itself contains the marker is
    // never rescanned and cannot loop.
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
        text.replace(at, marker.size(), value);
}

void Append(std::string& list, const std::string& item) {
    if (!list.empty()) list += ' ';
    list += item;
}

}  // namespace

std::string CompletionScript(std::string_view scriptTemplate,
                             const std::function<std::string(std::string_view)>& text) {
    std::string words;
    std::string items;
    for (const CommandRow& row : CommandTable()) {
        // Rows with an empty word are skipped, so only real command words are offered.
        if (row.word.empty()) continue;
        Append(words, std::string(row.word));
        Append(items, Item(row.word, text(row.helpKey)));
    }
    std::string methods;
    for (int method = 0; method < kMethods; ++method)
        Append(methods, Item(std::to_string(method), text("shred_algo_" + std::to_string(method))));
    std::string script(scriptTemplate);
    Replace(script, "@COMMANDS@", words);
    Replace(script, "@COMMAND_ITEMS@", items);
    Replace(script, "@METHODS@", methods);
    return script;
}

}  // namespace knr

// Composing the help text.
#include "app/usage_text.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "app/command_arguments.h"
#include "app/command_table.h"
#include "foundation/format_text.h"

namespace knr {
namespace {

constexpr std::string_view kIndent = "  ";
constexpr std::string_view kDescriptionIndent = "      ";
constexpr int kMethods = 13;

struct Labelled {
    std::string_view label;
    std::string_view key;
};

constexpr std::array kShredOptions = {
    Labelled{"/force", "cmd_help_option_force"},
    Labelled{"/leave", "cmd_help_option_leave"},
    Labelled{"/loglevel:target", "cmd_help_option_loglevel"},
    Labelled{"/log:<log file>", "cmd_help_option_log"},
    Labelled{"--", "cmd_help_option_end"},
};

// Failure codes of the shredding engine are listed as long as the catalog has a text for the
// next one: they count up from 2 without gaps.
constexpr int32_t kFirstFailureCode = 2;
constexpr int32_t kLastFailureCodeProbed = 98;
constexpr size_t kExitLabelWidth = 14;
constexpr size_t kFailureLabelWidth = 18;

// Characters of a UTF-8 text (its bytes but the continuation bytes).
size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

std::string Padded(std::string_view label, size_t width) {
    std::string line(kIndent);
    line += label;
    const size_t shown = CharacterCount(line);
    line.append(shown < width ? width - shown : 1, ' ');
    return line;
}

// The catalog key of a placeholder's name: "cmd_help_arg_" and the name in lower case with
// every other character than a letter or digit as "_" ("YYYY-MM-DD": "cmd_help_arg_yyyy_mm_dd").
std::string PlaceholderKey(std::string_view name) {
    std::string key = "cmd_help_arg_";
    for (const char c : name) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        const bool upper = c >= 'A' && c <= 'Z';
        key += alnum ? c : upper ? static_cast<char>(c - 'A' + 'a') : '_';
    }
    return key;
}

// Rows next to each other with the same description are shown as one entry ("/?, -h, --help").
void AppendCommands(std::string& out, const std::function<std::string(std::string_view)>& text) {
    const std::span<const CommandRow> rows = CommandTable();
    for (size_t i = 0; i < rows.size();) {
        std::string words(rows[i].word);
        size_t next = i + 1;
        while (next < rows.size() && !rows[next].word.empty() && rows[next].helpKey == rows[i].helpKey &&
               rows[next].arguments == rows[i].arguments) {
            words += ", ";
            words += rows[next].word;
            ++next;
        }
        out += kIndent;
        out += words.empty() ? text("cmd_help_other_word") : words;
        if (!rows[i].arguments.empty()) {
            out += ' ';
            out += LocalizedArguments(rows[i].arguments, text);
        }
        out += '\n';
        out += kDescriptionIndent;
        out += text(rows[i].helpKey);
        out += '\n';
        i = next;
    }
}

// The labels stand in a column at least minimumWidth wide and two blanks wider than the
// longest label in the user's language.
void AppendLabelled(std::string& out, std::span<const Labelled> lines, size_t minimumWidth,
                    const std::function<std::string(std::string_view)>& text) {
    std::vector<std::string> labels;
    size_t width = minimumWidth;
    for (const Labelled& line : lines) {
        labels.push_back(LocalizedArguments(line.label, text));
        width = std::max(width, kIndent.size() + CharacterCount(labels.back()) + 2);
    }
    for (size_t i = 0; i < lines.size(); ++i) out += Padded(labels[i], width) + text(lines[i].key) + "\n";
}

void AppendLine(std::string& out, std::string_view label, size_t width, const std::string& description) {
    out += Padded(label, width) + description + "\n";
}

// The engine's failure codes that the catalog names, in order.
std::vector<std::pair<int32_t, std::string>> FailureCodes(const std::function<std::string(std::string_view)>& text) {
    std::vector<std::pair<int32_t, std::string>> codes;
    for (int32_t code = kFirstFailureCode; code <= kLastFailureCodeProbed; ++code) {
        std::string description = text(FormatText("error_shred%d", code));
        if (description.empty()) break;
        codes.emplace_back(code, std::move(description));
    }
    return codes;
}

// Every exit code: those of the shred commands with each failure code the engine can give,
// the windows' 100 with the words of the command table, then the rest.
void AppendExitCodes(std::string& out, const std::function<std::string(std::string_view)>& text) {
    AppendLine(out, "0", kExitLabelWidth, text("cmd_help_exit_0"));
    AppendLine(out, "1", kExitLabelWidth, text("cmd_help_exit_1"));
    const auto codes = FailureCodes(text);
    if (!codes.empty()) {
        const std::string range = FormatText("%d..%d", codes.front().first, codes.back().first);
        AppendLine(out, range, kExitLabelWidth, text("cmd_help_exit_engine"));
        for (const auto& [code, description] : codes)
            AppendLine(out, std::string(kIndent) + FormatText("%2d", code), kFailureLabelWidth, description);
    }
    std::string words;
    for (std::string_view word : HundredExitWords()) words += (words.empty() ? "" : ", ") + std::string(word);
    AppendLine(out, "2, 3, ...", kExitLabelWidth, text("cmd_help_exit_nas"));
    AppendLine(out, "100", kExitLabelWidth, FormatText(text("cmd_help_exit_100"), words));
    AppendLine(out, "128+signal", kExitLabelWidth, text("cmd_help_exit_interrupted"));
    AppendLine(out, "-1 (255)", kExitLabelWidth, text("cmd_help_exit_minus_1"));
}

// A blank line, then the heading on a line of its own.
void AppendHeading(std::string& out, const std::string& heading) {
    out += '\n';
    out += heading;
    out += '\n';
}

}  // namespace

std::string LocalizedArguments(std::string_view syntax, const std::function<std::string(std::string_view)>& text) {
    std::string out;
    size_t done = 0;
    for (size_t open = syntax.find('<'); open != std::string_view::npos; open = syntax.find('<', done)) {
        const size_t close = syntax.find('>', open);
        if (close == std::string_view::npos) break;
        const std::string_view name = syntax.substr(open + 1, close - open - 1);
        const std::string localized = text(PlaceholderKey(name));
        out += syntax.substr(done, open + 1 - done);
        out += localized.empty() ? std::string(name) : localized;
        out += '>';
        done = close + 1;
    }
    out += syntax.substr(done);
    return out;
}

std::string UsageText(const std::function<std::string(std::string_view)>& text) {
    std::string out =
        text("cmd_help_usage") + " knrshred " + LocalizedArguments("<command> [<arguments>]", text) + "\n\n";
    out += text("cmd_help_commands") + "\n";
    AppendCommands(out, text);
    AppendHeading(out, text("cmd_help_options"));
    AppendLabelled(out, kShredOptions, 22, text);
    AppendHeading(out, text("cmd_help_methods"));
    for (int method = 0; method < kMethods; ++method) {
        const std::string number = std::to_string(method);
        out += Padded(number.size() < 2 ? " " + number : number, 7);
        std::string name(MethodName(method));
        name.resize(13, ' ');
        out += name + text("shred_algo_" + number);
        out += '\n';
    }
    AppendHeading(out, text("cmd_help_exit_codes"));
    AppendExitCodes(out, text);
    return out;
}

}  // namespace knr

// Composing the help text.
#include "app/usage_text.h"

#include <array>
#include <span>
#include <utility>

#include "app/command_arguments.h"
#include "app/command_table.h"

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
    Labelled{"/force", "cmd_help_option_force"},       Labelled{"/leave", "cmd_help_option_leave"},
    Labelled{"/loglevel:target", "cmd_help_option_loglevel"}, Labelled{"/log:<log file>", "cmd_help_option_log"},
    Labelled{"--", "cmd_help_option_end"},
};

constexpr std::array kExitCodes = {
    Labelled{"0", "cmd_help_exit_0"},     Labelled{"1", "cmd_help_exit_1"},
    Labelled{"2..20", "cmd_help_exit_engine"}, Labelled{"100", "cmd_help_exit_100"},
    Labelled{"130, 143", "cmd_help_exit_interrupted"}, Labelled{"-1 (255)", "cmd_help_exit_minus_1"},
};

std::string Padded(std::string_view label, size_t width) {
    std::string line(kIndent);
    line += label;
    line.append(line.size() < width ? width - line.size() : 1, ' ');
    return line;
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
            out += rows[i].arguments;
        }
        out += '\n';
        out += kDescriptionIndent;
        out += text(rows[i].helpKey);
        out += '\n';
        i = next;
    }
}

void AppendLabelled(std::string& out, std::span<const Labelled> lines, size_t width,
                    const std::function<std::string(std::string_view)>& text) {
    for (const Labelled& line : lines) out += Padded(line.label, width) + text(line.key) + "\n";
}

// A blank line, then the heading on a line of its own.
void AppendHeading(std::string& out, const std::string& heading) {
    out += '\n';
    out += heading;
    out += '\n';
}

}  // namespace

std::string UsageText(const std::function<std::string(std::string_view)>& text) {
    std::string out = text("cmd_help_usage") + " knrshred <command> [<arguments>]\n\n";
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
    AppendLabelled(out, kExitCodes, 14, text);
    return out;
}

}  // namespace knr

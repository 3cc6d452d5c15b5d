// Setting the help text and the manual's own sections in roff.
#include "app/man_page.h"

#include <array>
#include <span>
#include <sstream>
#include <vector>

#include "app/usage_text.h"

namespace knr {
namespace {

// Pairs a label that is printed as it stands with the catalog key of the text that describes it.
struct Labelled {
    std::string_view label;
    std::string_view key;
};

constexpr std::array kFiles = {
    Labelled{"/etc/knrshred/machine.reg", "man_file_machine"},
    Labelled{"~/.config/knrshred/user.reg", "man_file_user"},
    Labelled{"~/.local/share/Tolvane/Kelnor Shredder/Logs/", "man_file_logs"},
    Labelled{"/usr/lib/knrshred/", "man_file_modules"},
};

constexpr std::array kEnvironment = {
    Labelled{"KNR_MACHINE_HIVE, KNR_USER_HIVE", "man_env_hives"},
    Labelled{"LC_ALL, LC_MESSAGES, LANG", "man_env_language"},
    Labelled{"XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME", "man_env_xdg"},
    Labelled{"TMPDIR", "man_env_tmpdir"},
    Labelled{"NO_COLOR", "man_env_no_color"},
    Labelled{"KNR_MOUNT_TABLE", "man_env_mount_table"},
};

constexpr std::array kExamples = {
    Labelled{"knrshred /ss 3 ~/secret.pdf ~/old-letters", "man_example_ss"},
    Labelled{"knrshred /ssl 12 /log:/tmp/run.html -- ~/Downloads/*", "man_example_ssl"},
    Labelled{"knrshred /ssotnd 1 30 ~/scans", "man_example_ssotnd"},
    Labelled{"sudo knrshred /ws D 1", "man_example_ws"},
    Labelled{"knrshred /checklog ~/.local/share/Tolvane/Kelnor\\ Shredder/Logs/2026-01-31-0930.html",
             "man_example_checklog"},
};

// Catalog keys only; each note becomes a paragraph of its own in the notes section.
constexpr std::array kNotes = {"man_note_ssd", "man_note_cow", "man_note_trusted"};

// One tagged paragraph: the label in bold, the description below it.
std::string Tagged(std::string_view label, std::string_view description) {
    // Both parts are escaped. An empty description, as in the last branch of UsageSections, still
    // writes an empty body line after the bold label.
    return ".TP\n.B " + RoffEscape(label) + "\n" + RoffEscape(description) + "\n";
}

std::string Section(std::string_view title) { return ".SH " + RoffEscape(title) + "\n"; }

std::string TaggedList(std::span<const Labelled> items, const std::function<std::string(std::string_view)>& text) {
    std::string out;
    for (const Labelled& item : items) out += Tagged(item.label, text(item.key));
    return out;
}

size_t Indent(const std::string& line) { return line.find_first_not_of(' '); }

// The help text after its first line: a line without indent is a heading, an indented line
// is an entry, either "label<two or more blanks>description" or a label whose description
// is the more deeply indented line below it.
std::string UsageSections(const std::string& usage) {
    std::vector<std::string> lines;
    std::istringstream in(usage);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    std::string out;
    // Starts at 1 to skip the help text's usage line. Blank lines were dropped above, so a
    // description is judged by the indent of the next non-empty line.
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t indent = Indent(line);
        if (indent == 0) {
            std::string heading = line;
            // A trailing colon is dropped, so "Commands:" becomes ".SS Commands".
            if (heading.back() == ':') heading.pop_back();
            out += ".SS " + RoffEscape(heading) + "\n";
            continue;
        }
        const std::string entry = line.substr(indent);
        // Two blanks split label from description: "/force   Overwrite" gives the label "/force",
        // and the description starts at the first non-blank after the gap.
        const size_t gap = entry.find("  ");
        if (gap != std::string::npos) {
            // Columns inside the description (a method's short name) become single blanks.
            std::string description;
            for (const char c : entry.substr(entry.find_first_not_of(' ', gap)))
                if (c != ' ' || description.empty() || description.back() != ' ') description += c;
            out += Tagged(entry.substr(0, gap), description);
        } else if (i + 1 < lines.size() && Indent(lines[i + 1]) > indent) {
            out += Tagged(entry, lines[i + 1].substr(Indent(lines[i + 1])));
            ++i;
        } else {
            out += Tagged(entry, "");
        }
    }
    return out;
}

}  // namespace

// In roff, "\e" prints a backslash and "\-" a true minus sign, so options copied from the page
// keep their hyphens. A leading "\&" stops a line that begins with "." or "'" from being read as a
// request.
std::string RoffEscape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

std::string ManPage(const std::function<std::string(std::string_view)>& text, std::string_view version) {
    const std::string usage = UsageText(text);
    // The date field of .TH is left empty; the footer reads "knrshred" and the version, and the
    // manual title comes from the catalog.
    std::string out =
        ".TH KNRSHRED 1 \"\" \"knrshred " + std::string(version) + "\" \"" + RoffEscape(text("man_title")) + "\"\n";
    out += Section(text("man_section_name")) + "knrshred \\- " + RoffEscape(text("man_name")) + "\n";
    out += Section(text("man_section_synopsis"));
    out += ".B knrshred\n.I command\n.RI [ arguments ]\n";
    out += Section(text("man_section_description")) + RoffEscape(text("man_description")) + "\n";
    // The help text's sections become .SS subsections under the description heading, because
    // UsageSections writes only .SS and .TP and no .SH.
    out += UsageSections(usage);
    out += Section(text("man_section_files")) + TaggedList(kFiles, text);
    out += Section(text("man_section_environment")) + TaggedList(kEnvironment, text);
    out += Section(text("man_section_examples"));
    // Each example is its explanation paragraph followed by the command, indented with .RS and set
    // in example font between .EX and .EE.
    for (const Labelled& example : kExamples)
        out +=
            ".PP\n" + RoffEscape(text(example.key)) + "\n.PP\n.RS\n.EX\n" + RoffEscape(example.label) + "\n.EE\n.RE\n";
    out += Section(text("man_section_notes"));
    for (const std::string_view note : kNotes) out += ".PP\n" + RoffEscape(text(note)) + "\n";
    return out;
}

}  // namespace knr

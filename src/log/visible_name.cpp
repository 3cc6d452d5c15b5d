// Writing file names into the report byte for byte.
#include "log/visible_name.h"

#include <cstdio>

#include "text/strings.h"
#include "log/html_escape.h"

namespace knr {

namespace {

// Wraps an escape code in the span that marks it, so a "\t" typed into a name can be told apart
// from a real tab on the page.
void AppendEscape(std::string& out, std::string_view code) {
    out += "<span class=\"esc\">";
    out += code;
    out += "</span>";
}

std::string ControlCode(char32_t cp) {
    switch (cp) {
        case U'\t':
            return "\\t";
        case U'\n':
            return "\\n";
        case U'\r':
            return "\\r";
        default:
            break;
    }
    char code[12];
    if (cp < 0x80) {
        std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned>(cp));
    } else {
        std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(cp));
    }
    return code;
}

bool IsControl(char32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F); }

}  // namespace

std::string VisibleNameHtml(std::string_view name) {
    std::string out;
    out.reserve(name.size() + name.size() / 4);
    for (size_t i = 0; i < name.size();) {
        char32_t cp = 0;
        const size_t length = Utf8SequenceAt(name, i, &cp);
        // A zero length means the byte at i starts no valid UTF-8 character; that one byte is
        // escaped and the scan resumes at the next byte, so every byte of the name stays readable.
        if (length == 0) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(name[i]));
            AppendEscape(out, code);
            ++i;
            continue;
        }
        if (IsControl(cp)) {
            AppendEscape(out, ControlCode(cp));
        } else {
            out += HtmlText(name.substr(i, length));
        }
        i += length;
    }
    return out;
}

}  // namespace knr

// Making outside text (file names are bytes on this platform) fit into XML.
#include "xml_text.h"

#include "text/strings.h"

namespace knr::report {

namespace {

// Length of the valid UTF-8 sequence at text[i] holding an XML character; 0 when invalid.
size_t ValidSequence(std::string_view text, size_t i) {
    char32_t cp = 0;
    const size_t length = Utf8SequenceAt(text, i, &cp);
    if (length == 0) return 0;
    if (cp < 0x20) return cp == '\t' || cp == '\n' || cp == '\r' ? 1 : 0;
    if (cp == 0x7F || cp == 0xFFFE || cp == 0xFFFF || (cp >= 0x80 && cp <= 0x9F)) return 0;
    return length;
}

}  // namespace

std::string XmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t n = ValidSequence(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

bool IsXmlText(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t n = ValidSequence(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

}  // namespace knr::report

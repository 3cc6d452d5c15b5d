// HTML escaping of the report's page and rows, and of the outside values placed in them.
#include "log/html_escape.h"

#include <cstdio>

#include "text/percent_coding.h"
#include "text/strings.h"

namespace knr {

namespace {

// The match is on the exact lowercase prefix: "<SCRIPT" is copied as an ordinary tag through its
// first ">".
constexpr std::u32string_view kScriptOpen = U"<script";
constexpr std::u32string_view kScriptClose = U"</script>";
constexpr std::u32string_view kStyleOpen = U"<style";
constexpr std::u32string_view kStyleClose = U"</style>";

// Copies text[pos..] through the first `close` after it (to the end when there is none)
// and answers the position after the copy.
size_t CopyThrough(std::u32string_view text, size_t pos, std::u32string_view close, std::u32string& out) {
    const size_t found = text.find(close, pos);
    // Without a closing string, everything to the end of the text is copied unchanged.
    const size_t end = found == std::u32string_view::npos ? text.size() : found + close.size();
    out.append(text.substr(pos, end - pos));
    return end;
}

// Whether a ";" lies at most seven characters after the "&" at pos; answers its position.
size_t EntityEnd(std::u32string_view text, size_t pos) {
    // Example: for "&amp;" at pos 0, i runs from 1 and finds ";" at 4, so all five characters are
    // kept. A "&" at the end of the text finds nothing and answers npos.
    for (size_t i = pos + 1; i <= pos + 7 && i < text.size(); ++i) {
        if (text[i] == U';') return i;
    }
    return std::u32string_view::npos;
}

}  // namespace

std::string EscapeForHtml(std::string_view utf8) {
    const std::u32string text = Utf8ToCodePoints(utf8);
    const std::u32string_view view(text);
    std::u32string out;
    out.reserve(text.size() + text.size() / 8);
    size_t pos = 0;
    while (true) {
        // Blocks are checked before the tag rule at every position, so "<" and "&" inside a script
        // or style pass unescaped. Because both checks run in turn, a script followed directly by
        // a style is copied in one pass.
        if (view.substr(pos).starts_with(kScriptOpen)) pos = CopyThrough(view, pos, kScriptClose, out);
        if (view.substr(pos).starts_with(kStyleOpen)) pos = CopyThrough(view, pos, kStyleClose, out);
        // The end test comes after the block checks, because a copied block may reach the end of
        // the text.
        if (pos >= view.size()) break;
        const char32_t c = view[pos];
        if (c == U'<') {
            // A tag is copied through its first ">" as it stands, so characters above 128 inside
            // it are not turned into entities.
            pos = CopyThrough(view, pos, U">", out);
        } else if (c == U'&') {
            const size_t semicolon = EntityEnd(view, pos);
            if (semicolon != std::u32string_view::npos) {
                out.append(view.substr(pos, semicolon + 1 - pos));
                pos = semicolon + 1;
            } else {
                // A "&" with no ";" within seven characters becomes "&amp;" and the scan moves on
                // by one.
                out.append(U"&amp;");
                ++pos;
            }
        } else if (c > 128) {
            char entity[16];
            // Example: "é" (code point 233) becomes "&#233;".
            std::snprintf(entity, sizeof entity, "&#%u;", static_cast<unsigned>(c));
            // The entity holds only ASCII, so each byte maps directly to one code point.
            for (const char* p = entity; *p; ++p) out += static_cast<char32_t>(*p);
            ++pos;
        } else {
            out += c;
            ++pos;
        }
    }
    return CodePointsToUtf8(out);
}

std::string HtmlText(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    // HtmlText works byte by byte: multi-byte UTF-8 passes through and is turned into entities
    // later by EscapeForHtml.
    for (const char c : value) {
        switch (c) {
            case '&':
                // Example: "a<b & c" gives "a&lt;b &amp; c". EscapeForHtml then keeps "&lt;" and
                // "&amp;" as entities, because each has its ";" within seven characters.
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string ImagePathForHtml(std::string_view folder) { return PercentEncode(folder, PercentPlain::HtmlAttribute); }

}  // namespace knr

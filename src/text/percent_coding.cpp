// Percent-encoding and decoding of byte strings.
#include "text/percent_coding.h"

namespace knr {
namespace {

// -1 marks any character that is not a hex digit, in either case.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsPlain(unsigned char byte, PercentPlain plain) {
    switch (plain) {
        case PercentPlain::UriPath:
            return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                   byte == '-' || byte == '_' || byte == '.' || byte == '~' || byte == '/';
        case PercentPlain::PrintableAscii:
            return byte >= 0x20 && byte < 0x7F && byte != '%';
        case PercentPlain::HtmlAttribute:
            return byte > 0x20 && byte < 0x7F && byte != '"' && byte != '#' && byte != '?' && byte != '%' &&
                   byte != '<' && byte != '>' && byte != '&' && byte != '\'';
    }
    // An enum value outside the three keeps no byte plain, so every byte is encoded.
    return false;
}

}  // namespace

std::string PercentEncode(std::string_view text, PercentPlain plain) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // This reserve is the minimum size. Every encoded byte takes three characters.
    encoded.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsPlain(byte, plain)) {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            // The high nibble, then the low. For example, space (0x20) becomes "%20" and byte 0xE9
            // becomes "%E9".
            encoded.push_back(kHex[byte >> 4]);
            encoded.push_back(kHex[byte & 15]);
        }
    }
    return encoded;
}

std::optional<std::string> PercentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Any byte other than '%' is copied as it is, including '+'.
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        // A '%' with fewer than two characters after it counts as malformed. For example, "ab%4"
        // answers none.
        const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        // For example, "%2F" gives 2*16+15 = 47, which is '/'.
        const char byte = static_cast<char>(high * 16 + low);
        // "%00" is refused, so the result never holds a NUL byte.
        if (byte == '\0') return std::nullopt;
        decoded.push_back(byte);
        // Skips the two hex digits. The loop's ++i then passes the third character.
        i += 2;
    }
    return decoded;
}

}  // namespace knr

// Checked printf-style formatting: parses each conversion, checks it against the next
// argument's kind, and formats one conversion at a time with snprintf.
#include "foundation/format_text.h"

#include <cstdio>
#include <optional>

namespace knr::format_detail {

namespace {

// One parsed conversion: where it begins and ends, and the flags and letter that FormatOne
// rebuilds for snprintf.
struct Conversion {
    size_t begin = 0;   // index of '%'
    size_t end = 0;     // one past the conversion letter
    std::string flags;  // flags, width and precision, ready for snprintf
    char letter = 0;    // d, u, x, c, s, f, ... ('%' for "%%")
};

// Parses the conversion that starts at format[at] == '%'; none when it is malformed.
std::optional<Conversion> ParseConversion(std::string_view format, size_t at) {
    Conversion c;
    c.begin = at;
    size_t i = at + 1;
    // Appends to flags every following character found in allowed.
    auto take = [&](std::string_view allowed) {
        while (i < format.size() && allowed.find(format[i]) != std::string_view::npos) c.flags += format[i++];
    };
    // Flags, width and precision are taken in that order. A "*" is not among them, so "%*d" parses
    // with letter '*', which Accepts rejects.
    take("-+ #0");
    take("0123456789");
    if (i < format.size() && format[i] == '.') {
        c.flags += format[i++];
        take("0123456789");
    }
    while (i < format.size() && (format[i] == 'l' || format[i] == 'h' || format[i] == 'w')) ++i;  // lengths are ours
    // A "%" at the end of the text, or followed only by flags, width and lengths, is malformed.
    if (i >= format.size()) return std::nullopt;
    c.letter = format[i];
    c.end = i + 1;
    return c;
}

bool Accepts(char letter, ArgKind kind) {
    switch (letter) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            // Integer conversions also take Char arguments, and 'c' takes Integer ones.
            return kind == ArgKind::Integer || kind == ArgKind::Char;
        case 'c':
        case 'C':
            return kind == ArgKind::Char || kind == ArgKind::Integer;
        case 's':
        case 'S':
            return kind == ArgKind::String;
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'e':
        case 'E':
            return kind == ArgKind::Floating;
        // Any other letter is rejected (for example 'p', 'n' or '*'), which makes Matches fail.
        default:
            return false;
    }
}

std::string FormatOne(const Conversion& c, const Arg& arg) {
    std::string head = "%" + c.flags;
    char buffer[512];
    int n = 0;
    switch (c.letter) {
        case 'd':
        case 'i':
            n = std::snprintf(buffer, sizeof buffer, (head + "lld").c_str(), arg.integer);
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            n = std::snprintf(buffer, sizeof buffer, (head + "ll" + c.letter).c_str(),
                              static_cast<unsigned long long>(static_cast<uint32_t>(arg.integer)));
            break;
        case 'c':
        case 'C':
            n = std::snprintf(buffer, sizeof buffer, (head + "c").c_str(), static_cast<int>(arg.integer));
            break;
        case 's':
        case 'S': {
            const std::string text(arg.text);
            // A plain "%s" is returned whole, so its length is not bounded by the 512-byte buffer.
            if (c.flags.empty()) return text;  // no width or precision: any length
            n = std::snprintf(buffer, sizeof buffer, (head + "s").c_str(), text.c_str());
            break;
        }
        default:
            // Every other letter is passed to snprintf with the floating value.
            n = std::snprintf(buffer, sizeof buffer, (head + c.letter).c_str(), arg.floating);
            break;
    }
    if (n < 0) return {};
    // snprintf answers the length it needed; longer output is cut to the 511 characters that fit.
    return std::string(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
}

}  // namespace

// Each conversion in turn needs the next argument, of a kind its letter accepts, and no argument
// may be left over; "%%" uses none.
bool Matches(std::string_view format, std::span<const Arg> args) {
    size_t used = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        const auto c = ParseConversion(format, i);
        if (!c) return false;
        // Moves to the conversion letter so that the loop's increment resumes after it.
        i = c->end - 1;
        if (c->letter == '%') continue;
        if (used >= args.size() || !Accepts(c->letter, args[used].kind)) return false;
        ++used;
    }
    return used == args.size();
}

std::string Format(std::string_view format, std::span<const Arg> args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        const auto c = ParseConversion(format, i);
        // A malformed conversion makes the whole format come back as it is, unformatted.
        if (!c) return std::string(format);
        i = c->end - 1;
        // "%%" gives one "%" without using an argument.
        out += c->letter == '%' ? std::string("%") : FormatOne(*c, args[next++]);
    }
    return out;
}

}  // namespace knr::format_detail

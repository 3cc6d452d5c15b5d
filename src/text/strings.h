// Text helpers shared by every subsystem: the program keeps UTF-8 text throughout and
// converts only where a format defines UTF-16 units or code points.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace knr {

// Whole-text comparison ignoring the letter case of ASCII letters.
bool IEquals(std::string_view a, std::string_view b);
// Whether text begins with prefix, ignoring the letter case of ASCII letters.
bool IStartsWith(std::string_view text, std::string_view prefix);
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);

// The C runtime's atoi rule: leading white space and one sign are accepted, digits are read
// up to the first non-digit, text without a number gives 0; out of range clamps to the
// 32-bit limits.
int32_t ParseLeadingInt(std::string_view text);

// UTF-8 to code points and UTF-16 and back. Malformed bytes become U+FFFD.
std::u32string Utf8ToCodePoints(std::string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
std::string CodePointsToUtf8(std::u32string_view text);

// The well-formed UTF-8 sequence at text[i] (shortest form, no surrogate, at most
// U+10FFFF): its length in bytes with its code point in *codePoint; 0 when the byte at i
// does not start one.
size_t Utf8SequenceAt(std::string_view text, size_t i, char32_t* codePoint);

}  // namespace knr

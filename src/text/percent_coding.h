// Percent-encoding ("%XX", upper-case hex digits) of byte strings: file URLs and the trash's
// recorded paths, the paths of the XML companion and the folder of the log's pictures. Each
// use keeps its own set of bytes as they are and encodes every other byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace knr {

enum class PercentPlain {
    UriPath,         // unreserved characters (letters, digits, "-", "_", ".", "~") and "/"
    PrintableAscii,  // printable ASCII except "%"
    HtmlAttribute,   // printable ASCII except space and '"', "#", "?", "%", "<", ">", "&", "'"
};

std::string PercentEncode(std::string_view text, PercentPlain plain = PercentPlain::UriPath);

// Decodes "%XX" escapes; none when an escape is malformed or decodes to a NUL byte.
std::optional<std::string> PercentDecode(std::string_view text);

}  // namespace knr

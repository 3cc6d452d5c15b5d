// Percent-encoding of paths ("%XX" escapes), as file URLs and the trash's records carry them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace knr {

// Decodes "%XX" escapes; none when an escape is malformed or decodes to a NUL byte.
std::optional<std::string> PercentDecode(std::string_view text);
// Encodes every byte outside the unreserved set and "/" as "%XX" (upper-case hex digits).
std::string PercentEncode(std::string_view text);

}  // namespace knr

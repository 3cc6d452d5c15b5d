// Why a file cannot be used, in the user's language: the catalog text for an errno value
// ("file_error_enoent", "file_error_eacces", ...; "file_error_other" with the number for the
// rest) and for the faults of the input reader (not a regular file, too large).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/regular_file.h"

namespace knr {

// The text of a catalog key.
using TextLookup = std::function<std::string(std::string_view key)>;

// The reason for an errno value.
std::string FileErrorText(const TextLookup& text, int error);
// The reason an input could not be read; bound is the reader's size limit in bytes.
std::string InputFaultText(const TextLookup& text, platform::FileFault fault, int error, size_t bound);

}  // namespace knr

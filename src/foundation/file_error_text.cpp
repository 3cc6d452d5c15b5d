// Catalog texts for file errors.
#include "foundation/file_error_text.h"

#include <cerrno>
#include <iterator>

#include "foundation/format_text.h"

namespace knr {

namespace {

struct ErrorKey {
    int error;
    std::string_view key;
};

// EPERM shares the EACCES text. Any errno value not in this table falls to "file_error_other".
constexpr ErrorKey kErrorKeys[] = {
    {ENOENT, "file_error_enoent"},
    {EACCES, "file_error_eacces"},
    {EPERM, "file_error_eacces"},
    {EISDIR, "file_error_eisdir"},
    {ENOTDIR, "file_error_enotdir"},
    {ELOOP, "file_error_eloop"},
    {ENAMETOOLONG, "file_error_enametoolong"},
    {EIO, "file_error_eio"},
    {EROFS, "file_error_erofs"},
    {ENOSPC, "file_error_enospc"},
    {EDQUOT, "file_error_edquot"},
    {EEXIST, "file_error_eexist"},
    {EFBIG, "file_error_efbig"},
};

}  // namespace

std::string FileErrorText(const TextLookup& text, int error) {
    for (const ErrorKey& entry : kErrorKeys) {
        // The first entry with a matching value gives the catalog key.
        if (entry.error == error) return text(entry.key);
    }
    // The "other" text is filled in with the raw errno number.
    return FormatText(text("file_error_other"), error);
}

std::string InputFaultText(const TextLookup& text, platform::FileFault fault, int error, size_t bound) {
    switch (fault) {
        case platform::FileFault::NotRegular:
            // A directory gets the EISDIR reason; any other non-regular file gets the generic
            // text.
            return error == EISDIR ? FileErrorText(text, EISDIR) : text("file_error_not_regular");
        case platform::FileFault::TooLarge:
            // The byte limit is shown in whole MiB, rounded down: a bound of 67108864 shows 64.
            return FormatText(text("file_error_too_large"), static_cast<int>(bound >> 20));
        case platform::FileFault::Missing:
        case platform::FileFault::Failed:
            return FileErrorText(text, error);
        case platform::FileFault::None:
            break;
    }
    // FileFault::None answers an empty text.
    return {};
}

}  // namespace knr

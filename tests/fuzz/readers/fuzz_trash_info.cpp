// The .trashinfo reader and the percent coding of its "Path": any text parses or is
// refused, an accepted path is never empty and has no "." or ".." component, and encoding
// then decoding gives back every text without a NUL byte.
#include "fuzz/readers/fuzz_input.h"
#include "recycle/trash_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = knr::fuzz::AsText(data, size);
    if (const auto info = knr::ParseTrashInfo(text)) {
        KNR_FUZZ_CHECK(!info->path.empty());
        const std::string slashed = "/" + info->path + "/";
        KNR_FUZZ_CHECK(slashed.find("/./") == std::string::npos && slashed.find("/../") == std::string::npos);
        (void)knr::FormerPath(*info, "/media/usb");
    }
    (void)knr::PercentDecode(text);
    if (text.find('\0') == std::string_view::npos) {
        const auto back = knr::PercentDecode(knr::PercentEncode(text));
        KNR_FUZZ_CHECK(back && *back == text);
    }
    return 0;
}

// The files a module carries inside itself: its text catalogs and its PNG pictures, placed
// in the module's read-only data at build time (see embed.cmake) and reached through these
// tables.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace knr::lang {

struct EmbeddedBlob {
    const unsigned char* begin;
    const unsigned char* end;

    std::string_view Text() const { return {reinterpret_cast<const char*>(begin), static_cast<size_t>(end - begin)}; }
};

struct EmbeddedPicture {
    const char* name;
    int32_t id;
    EmbeddedBlob png;
};

// The catalogs in the order they were given to the build; earlier ones win for a key
// given twice.
std::span<const EmbeddedBlob> EmbeddedCatalogs();
std::span<const EmbeddedPicture> EmbeddedPictures();

// The picture's identifier (names compared ignoring ASCII case), or -1.
int32_t FindPictureId(std::string_view name);
// The picture with identifier id, or null.
const EmbeddedPicture* FindPicture(int32_t id);

}  // namespace knr::lang

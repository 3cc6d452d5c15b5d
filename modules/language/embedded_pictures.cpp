// Lookup of the pictures a module carries, and the export that hands out their bytes
// ("GetBitmapResource", the same in every module that has pictures).
#include "language/embedded_data.h"

#include "text/strings.h"
#include "knr/abi/language.h"

namespace knr::lang {

int32_t FindPictureId(std::string_view name) {
    for (const EmbeddedPicture& picture : EmbeddedPictures())
        if (IEquals(picture.name, name)) return picture.id;
    return -1;
}

const EmbeddedPicture* FindPicture(int32_t id) {
    for (const EmbeddedPicture& picture : EmbeddedPictures())
        if (picture.id == id) return &picture;
    return nullptr;
}

}  // namespace knr::lang

extern "C" __attribute__((visibility("default"))) int32_t GetBitmapResource(int32_t id, const unsigned char** data,
                                                                            uint32_t* size) {
    const knr::lang::EmbeddedPicture* picture = knr::lang::FindPicture(id);
    if (!picture || !data || !size) return 0;
    *data = picture->png.begin;
    *size = static_cast<uint32_t>(picture->png.end - picture->png.begin);
    return 1;
}

// Pixmaps from the picture module's bytes.
#include "ui/pictures.h"

#include <optional>

#include "foundation/text_service.h"

namespace knr::ui {
namespace {

QPixmap FromBitmap(const std::optional<Bitmap>& bitmap) {
    QPixmap pixmap;
    // A missing or empty bitmap, or bytes that do not load as PNG, leave the pixmap null.
    if (bitmap && !bitmap->bytes.empty())
        pixmap.loadFromData(bitmap->bytes.data(), static_cast<unsigned>(bitmap->bytes.size()), "PNG");
    return pixmap;
}

}  // namespace

// A name the picture module lacks gives a null pixmap.
QPixmap ResourcePicture(std::string_view name) { return FromBitmap(LoadResourceBitmap(name)); }

QPixmap ResourcePictureById(int32_t id) { return FromBitmap(LoadResourceBitmapById(id)); }

QPixmap LanguagePicture(std::string_view name, int32_t languageIndex) {
    // languageIndex goes to TextService unchanged.
    return FromBitmap(TextService::Instance().LanguageBitmap(name, languageIndex));
}

}  // namespace knr::ui
